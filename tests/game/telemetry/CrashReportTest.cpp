// A crash: a process that aborts on purpose writes its report (stack trace, action log,
// metadata) into its data folder, and the next start sends it to the web service.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "engine/core/GameObject.h"
#include "game/telemetry/CorvaneLogManager.h"
#include "game/telemetry/CrashReportMetadata.h"
#include "game/telemetry/CrashReportUploader.h"
#include "game/telemetry/CrashReporter.h"
#include "tests/game/telemetry/TelemetryRig.h"
#include "tests/services/web/WebHarness.h"

using Corvane::Logging::CrashReporter;

namespace {

// Named so the stack trace has something of ours to show. The abort is called through a
// pointer the compiler cannot see through, so the call is not the function's last instruction
// and the return address the trace reads still lies inside it.
void (*volatile g_abort)() = std::abort;
// Without noinline the compiler could merge this into its caller, and the trace would have no
// frame with the name the test looks for.
__attribute__((noinline)) void DeliberateCrashForTheReport() {
    g_abort();
    asm volatile("");
}

class CrashReportTest : public TelemetryRig::TelemetryTest {
  protected:
    // Lies in the temporary settings folder created before the fork, so child and parent mean the
    // same path.
    std::filesystem::path folder() const { return settings.folder() / CrashReporter::FolderName; }
};

TEST_F(CrashReportTest, AnAbortLeavesAReportThatTheNextStartSends) {
    // Empties the output buffers before the fork; otherwise the child would hold a copy of
    // unwritten text that could be printed twice.
    std::fflush(nullptr);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Installed in the child alone, so the test process keeps its own signal handling.
        CrashReporter::Install(folder(), {"1.0.0", "Test Desktop; UNKNOWN; 4096 MB"});
        auto* logs = Corvane::Logging::CorvaneLogManager::Instance();
        // Actions and metadata are set after Install, so the report has to show the state at the
        // crash and not the state when the reporter was installed.
        logs->LogAction("API:account_detail");
        logs->LogAction("PlayButton");
        Corvane::Logging::CorvaneLogManager::installMode = "NonStore";
        logs->BasicCrashReportMetadataSetup();
        logs->FurtherCrashReportMetadataSetup("never-in-a-report", "ghostly");
        DeliberateCrashForTheReport();
        // Reached only if the abort returned. The child then leaves without running the remaining
        // tests a second time, and the parent's WIFSIGNALED check fails.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    // The reporter must still let the process die of the original signal once the report is
    // written, so that the parent or the system sees a real abort.
    EXPECT_EQ(WTERMSIG(status), SIGABRT);

    auto pending = CrashReporter::Pending(folder());
    ASSERT_EQ(pending.size(), 1u);
    auto report = CrashReporter::Read(pending[0]);
    ASSERT_TRUE(report);
    // The player is the nickname given to FurtherCrashReportMetadataSetup, and the version is the
    // first value given to Install.
    EXPECT_EQ(report->player, "ghostly");
    EXPECT_EQ(report->version, "1.0.0");
    EXPECT_EQ(report->signal, SIGABRT);
    EXPECT_NE(report->actions.find("PlayButton"), std::string::npos);
    EXPECT_NE(report->metadata.find("\"install_mode\":\"NonStore\""), std::string::npos);
    EXPECT_NE(report->stack.find("DeliberateCrashForTheReport"), std::string::npos)
        << report->stack;
    // Searches the raw file instead of the parsed fields, so the token would be found wherever it
    // had been written.
    std::ifstream whole(pending[0]);
    std::string text((std::istreambuf_iterator<char>(whole)), {});
    EXPECT_EQ(text.find("never-in-a-report"), std::string::npos);

    // The next start.
    Services::Web::Testing::WebHarness web(Services::Store::Testing::StoreKind::Sqlite);
    ASSERT_TRUE(web.ok()) << web.error();
    Online("http://127.0.0.1:" + std::to_string(web.port()));
    auto* object = Engine::GameObject::Create("CrashReports");
    auto* uploader = object->AddComponent<Corvane::Logging::CrashReportUploader>();
    // No frame runs between adding the component and setting its folder; Until runs the first one.
    uploader->folder = folder();
    ASSERT_TRUE(Until([&] { return uploader->finished(); }));
    EXPECT_EQ(uploader->sent(), 1);
    // A report that was sent leaves the folder, so the next start does not send it twice.
    EXPECT_TRUE(CrashReporter::Pending(folder()).empty());
    auto rows = web.db().Query(
        "SELECT player, app_version, signal_number, actions, stack, metadata FROM crash_reports");
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0].Text(0), "ghostly");
    EXPECT_EQ(rows.rows[0].Text(1), "1.0.0");
    EXPECT_EQ(rows.rows[0].Int(2), SIGABRT);
    EXPECT_NE(rows.rows[0].Text(3).find("API:account_detail"), std::string::npos);
    EXPECT_NE(rows.rows[0].Text(4).find("DeliberateCrashForTheReport"), std::string::npos);
}

TEST_F(CrashReportTest, AReportTheServiceCannotTakeStaysForLater) {
    std::filesystem::create_directories(folder());
    // Lacks the first line that marks a report, so reading it fails.
    const auto bad = folder() / "crash-1-1.txt";
    std::ofstream(bad) << "not a report\n";
    const auto good = folder() / "crash-2-2.txt";
    // A complete report made by hand: the marker line, one line of JSON, the signal number, then
    // the stack frames.
    std::ofstream(good)
        << CrashReporter::Magic << "\n"
        << R"({"player":"p","version":"1.0.0","device":"d","metadata":{},"actions":[]})"
        << "\nsignal 11\nframe 0\n";
    Online("http://127.0.0.1:9");  // nothing there
    auto* object = Engine::GameObject::Create("CrashReports");
    auto* uploader = object->AddComponent<Corvane::Logging::CrashReportUploader>();
    uploader->folder = folder();
    // finished() also turns true when nothing could be sent, so an unreachable service does not
    // keep the uploader busy for good.
    ASSERT_TRUE(Until([&] { return uploader->finished(); }));
    EXPECT_EQ(uploader->sent(), 0);
    // The two failures end differently. A readable report keeps its name and waits for the next
    // start, while an unreadable one is renamed, which keeps its content but takes it out of the
    // way.
    EXPECT_TRUE(std::filesystem::exists(good));
    EXPECT_FALSE(std::filesystem::exists(bad));
    EXPECT_TRUE(std::filesystem::exists(bad.string() + ".unreadable"));
}

}  // namespace
