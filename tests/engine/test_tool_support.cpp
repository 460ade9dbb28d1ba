// The guards the tests rely on, seen from outside: this program runs parts of itself and reads what a test
// run of them reports (its exit status, its output, and the line ctest reads as "skipped").
#include "ToolSupport.h"
#include "Watchdog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Run only as a child, by the tests below.
TEST(DISABLED_ToolChild, MissingTool) {
    // The guard must end this test before the next line runs. RunChild shows it is a visible skip
    // when TARVELLE_REQUIRE_TOOLS is unset and a failure when it is set, so the failure message
    // below appears only if the guard let the test go on.
    TARVELLE_NEED_PROGRAM("tarvelle-no-such-reference-tool", "none");
    ADD_FAILURE() << "went on without the tool";
}

TEST(DISABLED_ToolChild, FailingTool) {
    // The shell command prints to standard output, prints to standard error and exits 3. The
    // parent tests expect this test to fail in both modes, naming exit status 3 and carrying the
    // standard-error line.
    const std::string out = testtools::RunTool("echo partial; echo 'the reference broke here' >&2; exit 3");
    EXPECT_EQ(out, "");
}

TEST(DISABLED_ToolChild, WorkingTool) {
    // Only the printf text comes back; the warning on standard error is left out. ToolLines splits
    // the same output into lines without their newlines.
    EXPECT_EQ(testtools::RunTool("echo 'a warning' >&2; printf 'one\\ntwo\\n'"), "one\ntwo\n");
    EXPECT_EQ(testtools::ToolLines("printf 'one\\ntwo\\n'"), (std::vector<std::string>{"one", "two"}));
}

TEST(DISABLED_GuardChild, Hang) {
    // The one-second guard has to end the process while the loop below sleeps in pause() forever.
    // The parent expects exit status 124 and this message in the time-out line.
    const testtools::Watchdog guard(std::chrono::seconds(1), "waiting for what never comes");
    for (;;)
        ::pause();
}

TEST(DISABLED_GuardChild, NoHang) {
    // The guard is destroyed as soon as it is made. The parent expects status 0 and no time-out
    // text, so destroying a guard must stop it before it fires.
    const testtools::Watchdog guard(std::chrono::seconds(600), "a quick step");
}

// This is the exact line that RunChild looks for in the child's raw output to tell a skipped
// program from a passing or failing one.
constexpr const char* kSkipLine = "Tarvelle test program: 1 skipped, none failed";

struct ChildRun {
    std::string output; // with the child's skip line renamed, so that no message of ours can look like it
    int status;
    // This is set from the unrenamed output, so it still sees the child's real skip line.
    bool skipLine;
};

ChildRun RunChild(const std::string& tests, bool required) {
    // The child is this same test program, found through /proc/self/exe.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // When not required, env -u removes TARVELLE_REQUIRE_TOOLS so the parent's own environment
    // cannot leak into the child. The disabled tests run only because of
    // --gtest_also_run_disabled_tests, and 2>&1 brings the child's standard error into the checked
    // output.
    const std::string command = std::string(required ? "TARVELLE_REQUIRE_TOOLS=1" : "env -u TARVELLE_REQUIRE_TOOLS") +
                                " '" + self + "' --gtest_also_run_disabled_tests --gtest_filter='" + tests + "' 2>&1";
    const testtools::ToolRun run = testtools::Run(command);
    std::string output = run.output;
    // Every copy of the 22-character prefix is renamed, because failure messages here print the
    // child's output and would otherwise put a skip line into the parent's own output. The
    // replacement text does not hold the prefix, so the loop ends.
    for (std::size_t at; (at = output.find("Tarvelle test program:")) != std::string::npos;)
        output.replace(at, 22, "(the child's skip line)");
    return {output, run.status, run.output.find(kSkipLine) != std::string::npos};
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(ReferenceTool, AMissingToolSkipsVisiblyUnlessEveryToolIsRequired) {
    const ChildRun skipped = RunChild("DISABLED_ToolChild.MissingTool", false);
    EXPECT_EQ(skipped.status, 0) << skipped.output;
    EXPECT_TRUE(Contains(skipped.output, "[  SKIPPED ] DISABLED_ToolChild.MissingTool")) << skipped.output;
    EXPECT_TRUE(Contains(skipped.output, "tarvelle-no-such-reference-tool (Debian package none) is not installed"))
        << skipped.output;
    EXPECT_TRUE(skipped.skipLine) << skipped.output;
    EXPECT_FALSE(Contains(skipped.output, "went on without the tool"));

    const ChildRun required = RunChild("DISABLED_ToolChild.MissingTool", true);
    EXPECT_NE(required.status, 0) << required.output;
    EXPECT_TRUE(Contains(required.output, "[  FAILED  ] DISABLED_ToolChild.MissingTool")) << required.output;
    EXPECT_TRUE(Contains(required.output, "TARVELLE_REQUIRE_TOOLS")) << required.output;
    EXPECT_FALSE(required.skipLine) << required.output;
}

TEST(ReferenceTool, AToolThatFailsFailsTheTestWithItsErrorOutputRequiredOrNot) {
    for (const bool required : {false, true}) {
        const ChildRun run = RunChild("DISABLED_ToolChild.FailingTool", required);
        EXPECT_NE(run.status, 0) << run.output;
        EXPECT_TRUE(Contains(run.output, "[  FAILED  ] DISABLED_ToolChild.FailingTool")) << run.output;
        EXPECT_TRUE(Contains(run.output, "exit status 3")) << run.output;
        EXPECT_TRUE(Contains(run.output, "the reference broke here")) << run.output;
        EXPECT_FALSE(Contains(run.output, "SKIPPED")) << run.output;
    }
}

// A skipped test together with a failed one must give a nonzero status and no skip line, or the
// failure would be reported as a skip.
TEST(ReferenceTool, ASkipBesideAFailureLeavesTheProgramFailed) {
    const ChildRun run = RunChild("DISABLED_ToolChild.MissingTool:DISABLED_ToolChild.FailingTool", false);
    EXPECT_NE(run.status, 0) << run.output;
    EXPECT_TRUE(Contains(run.output, "[  SKIPPED ] DISABLED_ToolChild.MissingTool")) << run.output;
    EXPECT_FALSE(run.skipLine) << run.output;
}

TEST(ReferenceTool, AWorkingToolGivesItsStandardOutputOnly) {
    const ChildRun run = RunChild("DISABLED_ToolChild.WorkingTool", true);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(Contains(run.output, "[       OK ] DISABLED_ToolChild.WorkingTool")) << run.output;
    // This checks that there is no lower-case "skipped" anywhere, even after renaming.
    EXPECT_FALSE(Contains(run.output, "skipped")) << run.output;
}

TEST(Watchdog, AHangEndsTheProgramWithItsMessage) {
    const ChildRun run = RunChild("DISABLED_GuardChild.Hang", false);
    // Exit status 124 is what the time-out of the guard is expected to give.
    EXPECT_EQ(run.status, 124) << run.output;
    EXPECT_TRUE(Contains(run.output, "Time-out after 1 s: waiting for what never comes")) << run.output;

    const ChildRun quick = RunChild("DISABLED_GuardChild.NoHang", false);
    EXPECT_EQ(quick.status, 0) << quick.output;
    EXPECT_FALSE(Contains(quick.output, "Time-out")) << quick.output;
}

} // namespace
