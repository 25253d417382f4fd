/*
 * Follows a barrier hit to its effect on the lanes. A gate holds two machines, one for each half;
 * a hit sets off the machine of its half, or the other one when that is spent, and the machine
 * acts on half of the lanes, which FakeLanes records. The manager tests add the step before: the
 * layout is drawn, sent to the other phone, and mirrored when the other phone's layout comes in.
 * Machines have to be set up before a gate can be hit.
 */
#include <gtest/gtest.h>

#include "engine/core/EngineRandom.h"
#include "engine/core/Log.h"
#include "tests/game/match/play/PlayRig.h"

using namespace PlayTest;

namespace {

// Lanes are listed from the outer edge inwards, half of them rounded down but at least one if
// there are lanes: 5 lanes on the local right give 4 and 3, 1 lane gives 0, and none gives an
// empty list. The opponent's right is the local left, so its lanes start at 0.
struct LanesCase {
    int lanes;
    bool local;
    bool right;
    std::vector<int> expected;
};

class AffectedLanesTest : public ::testing::TestWithParam<LanesCase> {};

TEST_P(AffectedLanesTest, HalfOfTheLanesSeenFromTheLocalPlayer) {
    Engine::Runtime rt;
    FakeLanes lanes;
    lanes.lanes = GetParam().lanes;
    auto* machine = Engine::GameObject::Create("m")->AddComponent<StunnerMachine>();
    machine->SetupMachine(&lanes, GetParam().right, GetParam().local);
    EXPECT_EQ(machine->AffectedLanes(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AffectedLanesTest,
    ::testing::Values(LanesCase{4, true, true, {3, 2}}, LanesCase{4, true, false, {0, 1}},
                      LanesCase{4, false, true, {0, 1}}, LanesCase{4, false, false, {3, 2}},
                      LanesCase{1, true, true, {0}}, LanesCase{1, false, false, {0}},
                      LanesCase{5, true, true, {4, 3}}, LanesCase{0, true, true, {}}));

// Both machines of the local gate laid out: stunner on the right, black hole on the left.
struct GateFixture : ::testing::Test {
    PlayRig rig;
    OccultGate* gate = nullptr;
    void SetUp() override {
        gate = rig.gates->localPlayerOccultGate;
        // The last two flags are the right half and the local side.
        gate->SetupOccultMachine(&rig.lanes, OccultMachineType::Stunner, true, true);
        gate->SetupOccultMachine(&rig.lanes, OccultMachineType::BlackHole, false, true);
    }
};

TEST_F(GateFixture, MachinesStandInTheirSlots) {
    EXPECT_EQ(gate->RightMachine()->Type(), OccultMachineType::Stunner);
    EXPECT_EQ(gate->LeftMachine()->Type(), OccultMachineType::BlackHole);
    // The machines are created directly under the gate, so this parent shows that the setup moved
    // them into the slot.
    EXPECT_EQ(gate->RightMachine()->transform().parent(), gate->rightOccultSpawnTransform);
    EXPECT_EQ(gate->LeftMachine()->transform().parent(), gate->leftOccultSpawnTransform);
    EXPECT_EQ(gate->OperationalOccultCount(), 2);
}

TEST_F(GateFixture, HitOnAHalfSetsOffThatHalfThenTheOtherThenNothing) {
    Engine::LogCapture log;
    gate->OnGateDamaged(false);  // left: the black hole sweeps lanes 0 and 1 of the local side
    ASSERT_EQ(rig.lanes.sweeps.size(), 2u);
    EXPECT_EQ(rig.lanes.sweeps[0].lane, 0);
    EXPECT_EQ(rig.lanes.sweeps[1].lane, 1);
    EXPECT_TRUE(rig.lanes.sweeps[0].local);
    EXPECT_TRUE(rig.lanes.effects.empty());
    // A machine works once; this flag is what turns the next hit on this half to the other
    // machine.
    EXPECT_FALSE(gate->LeftMachine()->Operational);

    gate->OnGateDamaged(false);  // left again: the left one is spent, so the stunner goes
    ASSERT_EQ(rig.lanes.effects.size(), 2u);
    EXPECT_EQ(rig.lanes.effects[0].lane, 3);
    EXPECT_EQ(rig.lanes.effects[1].lane, 2);
    EXPECT_FLOAT_EQ(rig.lanes.effects[0].duration, 4.0f);
    EXPECT_EQ(gate->DestroyedMachines(), 2);

    gate->OnGateDamaged(true);  // third hit: both spent
    // The lists hold the effects of the whole test, so unchanged sizes mean the third hit set
    // nothing off.
    EXPECT_EQ(rig.lanes.effects.size(), 2u);
    EXPECT_EQ(rig.lanes.sweeps.size(), 2u);
    // The gate passes over spent machines by itself; setting one off again would have logged this
    // warning.
    EXPECT_FALSE(log.Contains("Machine was already non-operational!"));
    EXPECT_EQ(gate->gateHealth, 0);
}

TEST_F(GateFixture, NoMachineAfterTheGateHealthIsGone) {
    // Health limits the gate apart from its machines: the first hit takes the last point and
    // spends the right one, and the second finds 0 and leaves the left one ready.
    gate->gateHealth = 1;
    gate->OnGateDamaged(true);
    gate->OnGateDamaged(false);
    EXPECT_EQ(gate->DestroyedMachines(), 1);
    EXPECT_EQ(gate->gateHealth, 0);
}

TEST_F(GateFixture, SpentMachineWarnsWhenSetOffAgain) {
    Engine::LogCapture log;
    // Called on the machine directly, past the gate's own choice, because the gate would not pick
    // a spent one. The two effects are those of the first call, one for each of lanes 3 and 2.
    gate->RightMachine()->ActivateMachine();
    gate->RightMachine()->ActivateMachine();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "Machine was already non-operational!"));
    EXPECT_EQ(rig.lanes.effects.size(), 2u);
}

TEST_F(GateFixture, BlackHoleSweepTimingFollowsItsEffect) {
    // The cast holds because SetUp puts the black hole in the left slot.
    auto* hole = static_cast<BlackHoleMachine*>(gate->LeftMachine());
    hole->particleStartDelay = 0.4f;
    hole->particleDuration = 0.5f;
    gate->OnGateDamaged(false);
    ASSERT_FALSE(rig.lanes.sweeps.empty());
    EXPECT_FLOAT_EQ(rig.lanes.sweeps[0].delay, 0.4f);
    // One 0.02 s step as a share of the effect's length: 0.02 / 0.5 is 0.04, so the sweep takes 25
    // steps.
    EXPECT_FLOAT_EQ(rig.lanes.sweeps[0].perStep, 0.02f / 0.5f);
}

TEST_F(GateFixture, FieldFollowsTheReadyMachines) {
    std::vector<std::string> states;
    // Called by hand after each hit, since these tests hit the gate without the manager.
    gate->HandleGateFieldBehaviour();
    states.push_back(gate->gateFieldState);
    gate->OnGateDamaged(true);
    gate->HandleGateFieldBehaviour();
    states.push_back(gate->gateFieldState);
    EXPECT_FLOAT_EQ(gate->gateFlooringAlpha, 1.0f);
    // The right machine is spent already, so this hit takes the left one and no machine is ready
    // any more.
    gate->OnGateDamaged(true);
    gate->HandleGateFieldBehaviour();
    states.push_back(gate->gateFieldState);
    EXPECT_EQ(states, (std::vector<std::string>{"GateObjMaxHp", "GateObjLowHp", "GateObjNoHp"}));
    EXPECT_FLOAT_EQ(gate->gateFlooringAlpha, gate->gateDeactivateAlpha);
}

TEST_F(GateFixture, HitsPlayTheDamageSound) {
    std::vector<std::string> sounds;
    gate->playSfx = [&](const std::string& s) { sounds.push_back(s); };
    gate->OnGateDamaged(true);
    EXPECT_EQ(sounds, std::vector<std::string>{"Player_Die"});
}

TEST(OccultGateManagerTest, OrdinaryMatchSendsItsLayoutAndLaysOutTheOpponentsFromTheMessage) {
    PlayRig rig;
    // A fixed seed makes the draw repeatable, but the checks do not rely on which layout it gives:
    // they compare the gate with the flag that was sent.
    Engine::EngineRandom::InitState(7);
    rig.gates->OccultGateSetup();
    ASSERT_EQ(rig.sender.CountSent("GetOpponentOccultGates"), 1);
    const auto& sent = rig.sender.SentMessages().back();
    EXPECT_EQ(sent.target, MessageTarget::Others);
    bool stunnerOnRight = std::get<bool>(sent.message.args[0]);
    OccultGate* local = rig.gates->localPlayerOccultGate;
    EXPECT_EQ(local->RightMachine()->Type(),
              stunnerOnRight ? OccultMachineType::Stunner : OccultMachineType::BlackHole);
    // The opponent's gate stays empty until its own message arrives; nothing is guessed from the
    // local draw.
    EXPECT_EQ(rig.gates->opponentPlayerOccultGate->RightMachine(), nullptr);

    // The other phone's layout: stunner on its right, which is our left.
    MessageInfo remote{true, false, 1000};
    EXPECT_TRUE(rig.router.Dispatch({"GetOpponentOccultGates", {true}}, remote));
    OccultGate* opponent = rig.gates->opponentPlayerOccultGate;
    ASSERT_NE(opponent->RightMachine(), nullptr);
    EXPECT_EQ(opponent->RightMachine()->Type(), OccultMachineType::Stunner);
    EXPECT_EQ(opponent->RightMachine()->AffectedLanes(), (std::vector<int>{0, 1}));

    // Its barrier hit on its right: our copy of its stunner holds our lanes 0 and 1.
    rig.router.Dispatch({"OnOpponentGateGetDamaged", {true}}, remote);
    ASSERT_EQ(rig.lanes.effects.size(), 2u);
    EXPECT_EQ(rig.lanes.effects[0].lane, 0);
    // The effect goes to the opponent's side of the lanes, although the lane numbers are counted
    // as the local player sees them.
    EXPECT_FALSE(rig.lanes.effects[0].local);
}

TEST(OccultGateManagerTest, BotMatchDrawsBothLayoutsAndSendsNothing) {
    PlayRig rig;
    // Set before OccultGateSetup, which picks between sending the layout and drawing both.
    rig.SetBot(true);
    rig.gates->OccultGateSetup();
    EXPECT_EQ(rig.sender.CountSent("GetOpponentOccultGates"), 0);
    EXPECT_NE(rig.gates->opponentPlayerOccultGate->RightMachine(), nullptr);
    EXPECT_NE(rig.gates->opponentPlayerOccultGate->LeftMachine(), nullptr);
}

TEST(OccultGateManagerTest, LayoutFollowsTheDrawOnBothSidesOfOneHalf) {
    // Over many draws both layouts come up, and the two machines always take both slots.
    PlayRig rig;
    int stunnerRight = 0;
    for (int i = 0; i < 40; ++i) {
        // Setting up the same gate again has to put both machines into slots anew, whatever the
        // previous draw was.
        rig.gates->OccultGateSetup();
        OccultGate* g = rig.gates->localPlayerOccultGate;
        ASSERT_NE(g->LeftMachine(), g->RightMachine());
        // The comparison adds 1 or 0. A total of 0 or 40 would mean that the draw favours one side
        // every time, so both bounds are checked.
        stunnerRight += g->RightMachine()->Type() == OccultMachineType::Stunner;
    }
    EXPECT_GT(stunnerRight, 0);
    EXPECT_LT(stunnerRight, 40);
}

TEST(OccultGateManagerTest, LocalDamageShakesTellsTheOtherPhoneAndCountsSpentMachines) {
    PlayRig rig;
    rig.gates->OccultGateSetup();
    // This one call covers the shake, the indicator, the message and the gate.
    rig.gates->OnLocalPlayerDamaged(true);
    EXPECT_EQ(rig.ui->cameraShakes, 1);
    EXPECT_EQ(rig.ui->localDamageIndicatorPlays, 1);
    EXPECT_EQ(rig.sender.CountSent("OnOpponentGateGetDamaged"), 1);
    EXPECT_EQ(rig.gates->DestroyedOccultMachine(true), 1);
    EXPECT_EQ(rig.gates->DestroyedOccultMachine(false), 0);
    // The manager has refreshed the field itself; no call to HandleGateFieldBehaviour is needed
    // here.
    EXPECT_EQ(rig.gates->localPlayerOccultGate->gateFieldState, "GateObjLowHp");
}

}  // namespace
