/*
 * Declares the component that runs the shop, with its links to the popup's objects as public
 * fields and its selection kept private. The pages, labels, images, buttons and two factory
 * functions are supplied from outside and have to be in place before Awake and Start use them.
 * Outside callers turn pages, change the selection or refresh the balances through the public
 * methods, which also redraw what depends on the change.
 */
#pragma once
// The shop inside its popup: a character page (characters for gems or coins) and a premium
// page (coin packs for gems, listed by the web service), stepped through with two arrows.
// The web service decides every purchase; the shop then shows the account it answers with.

#include <functional>
#include <string>
#include <vector>

#include "common/records/MetaRecords.h"
#include "common/records/PlayerDetails.h"
#include "common/records/SharedTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/AnimatedButton.h"
#include "game/ui/IconTables.h"

namespace Corvane::Core {
class BaseScene;
}

namespace Corvane::Menu {

class S_ShopCircleCharacter;
class S_ShopCoinContent;

class ShopManager : public Engine::Component {
  public:
    std::vector<Engine::Ref<Engine::GameObject>> pages;  // 0: characters, then premium
    Engine::Ref<Core::AnimatedButton> leftArrow;
    Engine::Ref<Core::AnimatedButton> rightArrow;
    Engine::Ref<Engine::Text> headerText;
    Engine::Ref<Engine::Text> coinText;
    Engine::Ref<Engine::Text> gemText;
    Engine::Color sufficientColor = Engine::Color::white();
    // Applied to the price only while the balance is below the cost of the selected locked
    // character.
    Engine::Color insufficientColor = Engine::Color::FromRgb(0xE0524F);

    Engine::Ref<Engine::GameObject> portraitContainer;
    // Called with portraitContainer as the parent; a null result skips that character.
    std::function<S_ShopCircleCharacter*(Engine::GameObject*)> makePortrait;
    Engine::Ref<Engine::GameObject> coinPackContainer;
    // Used when the package list arrives, so it must stay callable after Start has returned.
    std::function<S_ShopCoinContent*(Engine::GameObject*)> makeCoinPack;

    Engine::Ref<Engine::Image> bodyImage;
    Engine::Ref<Engine::Image> backHandImage;
    Engine::Ref<Engine::Image> weaponImage;
    Engine::Ref<Engine::Image> frontHandImage;
    Engine::Ref<Engine::Text> nameText;
    Engine::Ref<Engine::Text> descriptionText;
    Engine::Ref<Engine::Text> priceText;
    Engine::Ref<Engine::Image> priceCurrency;
    Engine::Ref<Core::AnimatedButton> buyButton;

    // Stays between 0 and the last page, because both scroll methods check before stepping. Code
    // that sets it directly must also update the arrows, header and page visibility.
    int currentScrollIndex = 0;
    // Follows configuration order without the limited characters; its first entry is the initial
    // selection.
    std::vector<Engine::Ref<S_ShopCircleCharacter>> allShopCircleCharacter;
    std::vector<Engine::Ref<S_ShopCoinContent>> coinPacks;

    void Awake() override;
    void Start() override;

    void OnInitBaseScene(Core::BaseScene* scene);
    void OnClickScrollRight();
    void OnClickScrollLeft();
    void SwitchCurrentSelectedCharacter(S_ShopCircleCharacter* portrait);
    void OnClickPurchaseCharacter();
    void RefreshShopPlayerDetail();
    void InitGameShopPackage();
    // Null until the character page has been built with at least one portrait.
    S_ShopCircleCharacter* selected() const { return _selected.get(); }

    static const Core::CharacterIconGroup* GetCharacterIconGroup(Core::CharacterType type);
    static std::string GetCurrencyIcon(Core::CurrencyType currency);
    static std::string GetStringCost(Core::CurrencyType currency, int value);

  private:
    void BuildCharacterPage();
    void HandleArrowBehaviour();
    void DisplaySelectedCharacterInfo();
    void PurchaseCharacter();
    void OnPurchaseCharacterSuccess(const Core::PlayerCharactersDetails& bought);

    Engine::Ref<Core::BaseScene> _scene;
    Engine::Ref<S_ShopCircleCharacter> _selected;
    // Not owned. Null means no equipped weapon was known at Start, and the weapon and hand images
    // are then left alone.
    const Core::WeaponIconGroup* _equippedWeaponIcons = nullptr;
};

}  // namespace Corvane::Menu
