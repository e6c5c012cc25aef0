/*
 * Drives the update chain inside the test process and judges it by the recorded delegate events,
 * the log and the files left behind. A test usually publishes a signed file, calls Serve, adjusts
 * settings and queues answers, then clicks and looks at the outcome. The chain goes from the
 * version check to the question, the file URL, the download, the installer's check, the helper's
 * start through the elevation program and the request to close. Most tests break one of these
 * steps and require that nothing after it happens. Builds without QV_SELF_UPDATE have two tests of
 * their own, in which the chain ends after the version check.
 */
#include "update/QvUpdateChain.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "http/RawLoopbackServer.h"
#include "update/UpdateScenario.h"

namespace {

using qvtest::UpdateEvent;
using qvtest::UpdateScenario;
using Kind = UpdateEvent::Kind;

// The one box shown, as "kind:text".
std::string OnlyMessage(UpdateScenario& scenario) {
    const std::vector<UpdateEvent> shown = scenario.delegate.EventsOf(Kind::Show);
    // Any other count is returned as text, so the caller's comparison fails and shows how many
    // boxes there were.
    if (shown.size() != 1)
        return "boxes shown: " + std::to_string(shown.size());
    // Indexed with the value of eMessage, so the order here must follow that enum.
    const char* kNames[] = {"information", "exclamation", "exclamation-yes-no"};
    return std::string(kNames[static_cast<int>(shown[0].eMessage)]) + ":" + shown[0].strText;
}

// The server names the running version itself, so the chain must end after one reply: the check's
// data is logged once and the file URL is not requested.
TEST(QvUpdateChainTest, LatestVersionIsLoggedAndNoMoreIsAsked) {
    UpdateScenario scenario;
    ASSERT_TRUE(scenario.Serve({"--latest", "1.0.0.1"}));
    scenario.Click();
    EXPECT_EQ(scenario.delegate.CountLog("Recently Version.."), 1u);
    EXPECT_EQ(scenario.delegate.CountLog("[AppVersionCheck] RecvData ^{"), 1u);
    EXPECT_EQ(scenario.delegate.CountLog("[AppFileURL]"), 0u);
}

TEST(QvUpdateChainTest, AnUnreachableServerShowsTheCodeOfTheThirdFailedAttempt) {
    UpdateScenario scenario;
    // No server is started; a port on which nobody listens makes the attempts fail at the
    // connection.
    scenario.settings.nAppPort = qvtest::RawLoopbackServer::ClosedPort();
    scenario.Click();
    EXPECT_EQ(OnlyMessage(scenario),
              "exclamation:[-994] Response Data Error!\nUpdate version can not be checked!!");
}

// Each click of a chain that ends before the next gets its own answer; the race of a reply
// that comes before its index is stored is the reply-index test's.
TEST(QvUpdateChainTest, TwentyClicksAgainstAQuickServerShowTwentyAnswers) {
    UpdateScenario scenario;
    ASSERT_TRUE(scenario.Serve({"--latest", "1.0.0.1"}));
    for (int i = 0; i < 20; ++i)
        scenario.Click();
    const std::vector<UpdateEvent> shown = scenario.delegate.EventsOf(Kind::Show);
    // Stops the test here if the number is off; the loop below then compares the text of each
    // answer.
    ASSERT_EQ(shown.size(), 20u);
    for (const UpdateEvent& event : shown)
        EXPECT_EQ(event.strText, "This program is the latest version.");
}

// The self-update: the question, the installer's download, its checks and its start.
#if QV_SELF_UPDATE

const std::string kInstaller = qvtest::RecordingInstaller();
constexpr const char* kExecutionFailed =
    "Installation file execution failed. Please update again!!";
// The program expected as the first word handed to the elevation program.
const std::string kHelper = QV_INSTALL_PROGRAM;

// The form in which OnlyMessage returns the one box that refused or failed installations share. It
// deliberately does not tell the user which check failed; the log is the place for that.
std::string ExecutionFailed() {
    return std::string("exclamation-yes-no:") + kExecutionFailed;
}

// Each row ends in exactly one box before any download. The number of queued answers is also the
// number of questions expected: none when the server's version is the same or older ("0.9"), one
// when it is newer.
TEST(QvUpdateChainTest, EachReplyOfTheServersShowsItsBox) {
    struct Case {
        std::vector<std::string> args;
        std::vector<bool> answers;
        std::string expected;
    } cases[] = {
        {{"--latest", "1.0.0.1"}, {}, "information:This program is the latest version."},
        {{"--latest", "0.9"}, {}, "information:This program is the latest version."},
        {{"--latest", "1.0.0.2"},
         {true},
         "exclamation:[0103] No setup file is published.\nNew SetupFile URL Not Found!!"},
        {{"--latest", "2.0", "--file-url", "/srv/files/Setup.bin"},
         {true},
         "exclamation-yes-no:The file path is not valid!!"},
        {{"--latest", "2.0", "--file-url", ""},
         {true},
         "exclamation-yes-no:The file path is not valid!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected + " " + c.args[1]);
        UpdateScenario scenario;
        ASSERT_TRUE(scenario.Serve(c.args));
        scenario.delegate.answers = c.answers;
        scenario.Click();
        EXPECT_EQ(OnlyMessage(scenario), c.expected);
        EXPECT_EQ(scenario.delegate.EventsOf(Kind::Ask).size(), c.answers.size());
        EXPECT_TRUE(scenario.delegate.EventsOf(Kind::DownloadStarted).empty());
        // Not even the temp folder exists, as it is made only when a download is due.
        EXPECT_TRUE(scenario.TempEntries().empty());
        for (const std::string& strCaption : scenario.delegate.Captions())
            EXPECT_EQ(strCaption, "");  // the application's name
    }
}

TEST(QvUpdateChainTest, NoToTheQuestionEndsTheChain) {
    UpdateScenario scenario;
    // A valid installer is on offer, so the answer alone ends the chain.
    scenario.Publish("Setup.bin", scenario.Sign(kInstaller));
    ASSERT_TRUE(scenario.Serve({"--latest", "1.0.0.2", "--file", "Setup.bin"}));
    scenario.delegate.answers = {false};
    scenario.Click();
    const std::vector<UpdateEvent> events = scenario.delegate.Events();
    // The question is the single event: no box follows a no, and no request to close.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].strText, "An updated version exists. Do you want to update?");
    EXPECT_EQ(scenario.delegate.CountLog("[AppFileURL]"), 0u);
    EXPECT_TRUE(scenario.TempEntries().empty());
}

// The elevation program gets the helper and the file as received; once the run has ended the
// file in temp is gone.
TEST(QvUpdateChainTest, YesDownloadsChecksAndHandsTheFileToTheHelperThenAsksToClose) {
    UpdateScenario scenario;
    // The manifest carries the bare file name, although the file is published below dir/.
    const std::string strSigned = scenario.Sign(kInstaller, "1.0.0.2", "Setup 1.0.exe");
    scenario.Publish("dir/Setup 1.0.exe", strSigned);
    // The URL carries the raw blank; the client encodes it on the wire.
    ASSERT_TRUE(scenario.Serve({"--latest", "1.0.0.2", "--file", "dir/Setup 1.0.exe"}));
    scenario.delegate.answers = {true};
    scenario.Click();

    std::vector<std::string> words;
    ASSERT_TRUE(scenario.reader.ReadWords(words));
    EXPECT_EQ(words, (std::vector<std::string>{kHelper, scenario.TempPath("Setup 1.0.exe")}));
    // The listing includes the folder itself, so "temp/" alone means that the folder exists and is
    // empty.
    EXPECT_EQ(scenario.TempEntries(), std::vector<std::string>{"temp/"}) << "left behind";
    EXPECT_EQ(scenario.delegate.EventsOf(Kind::Close).size(), 1u);
    // The request to close must come last, after the installer has run; the application would
    // otherwise end in the middle of it.
    EXPECT_EQ(scenario.delegate.Events().back().eKind, Kind::Close);
    EXPECT_TRUE(scenario.delegate.EventsOf(Kind::Show).empty());
    EXPECT_EQ(scenario.delegate.CountLog("Execute Success!!"), 1u);
}

// End to end with the helper: what runs is a copy in a fresh folder of its own, checked there
// and without its signature; nothing of it stays.
TEST(QvUpdateChainTest, TheHelperRunsTheCheckedCopyWithoutItsSignature) {
    UpdateScenario scenario;
    scenario.Publish("Setup.bin", scenario.Sign(kInstaller));
    ASSERT_TRUE(scenario.Serve({"--latest", "1.0.0.2", "--file", "Setup.bin"}));
    // env simply runs the helper with its arguments, so the real helper works here without a
    // password prompt.
    scenario.settings.strElevationProgram = QvString(u"env");
    scenario.delegate.answers = {true};
    scenario.Click();

    // Equal to the unsigned content, which proves that the signature was cut off before the start.
    EXPECT_EQ(scenario.InstallerRan(), kInstaller);
    const std::string strRunPath = scenario.InstallerPath();
    // The helper must not run the file from temp, where the user's other programs can write, but
    // its own copy in a new folder.
    EXPECT_EQ(strRunPath.rfind("/var/tmp/qvtrawlix-install.", 0), 0u) << strRunPath;
    EXPECT_EQ(std::filesystem::path(strRunPath).filename().string(), "Setup.bin");
    // The folder is gone as well, not just the copy in it.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(strRunPath).parent_path()));
    EXPECT_EQ(scenario.TempEntries(), std::vector<std::string>{"temp/"});
    EXPECT_EQ(scenario.delegate.EventsOf(Kind::Close).size(), 1u);
    EXPECT_TRUE(scenario.delegate.EventsOf(Kind::Show).empty());
}

// While the password prompt is open anything running as the user can replace the file in
// temp: the helper checks its own copy, so nothing but the checked installer can run.
TEST(QvUpdateChainTest, AFileSwappedBehindThePasswordPromptIsRefusedByTheHelper) {
    // A second scenario has a key pair of its own, so what it signs carries a well-formed
    // signature by the wrong key.
    UpdateScenario other;
    struct Case {
        const char* szWhat;
        std::string swapped;
    } cases[] = {
        {"unsigned", qvtest::RecordingInstaller("swapped")},
        {"signed by another key", other.Sign(qvtest::RecordingInstaller("swapped"))},
        {"an older installer of the publisher's", ""},
        {"signed for another name", ""},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        UpdateScenario scenario;
        if (c.swapped.empty()) {
            const bool bOld = std::string(c.szWhat).find("older") != std::string::npos;
            c.swapped = scenario.Sign(qvtest::RecordingInstaller("swapped"),
                                      bOld ? "0.1" : "1.0.0.2", bOld ? "Setup.bin" : "Evil.bin");
        }
        scenario.tree.AddFile("swapped", c.swapped);
        // The published file is good, so the chain's own check passes and the refusal can come
        // from the helper alone.
        scenario.Publish("Setup.bin", scenario.Sign(kInstaller));
        ASSERT_TRUE(scenario.Serve({"--latest", "1.0.0.2", "--file", "Setup.bin"}));
        // The prompt is up: the user's account swaps the file, then the helper runs.
        scenario.ElevateThrough("cp \"" + scenario.tree.Path("swapped") + "\" \"$2\"\n");
        scenario.delegate.answers = {true};
        scenario.Click();
        // The swapped installer would have recorded its run, so an empty record shows that it was
        // not started.
        EXPECT_EQ(scenario.InstallerRan(), "") << "the swapped file ran";
        EXPECT_EQ(OnlyMessage(scenario), ExecutionFailed());
        EXPECT_TRUE(scenario.delegate.EventsOf(Kind::Close).empty());
        EXPECT_EQ(scenario.TempEntries(), std::vector<std::string>{"temp/"});
    }
}

// Anyone on the plain-HTTP path can answer "0001" and serve an installer the publisher signed
// long ago: it is refused before any password prompt.
TEST(QvUpdateChainTest, AnOlderSignedInstallerIsRefusedBeforeThePrompt) {
    struct Case {
        const char* szWhat;
        std::string strVersion;
        std::string strName;
    } cases[] = {
        {"signed for 0.1, the server claiming 99", "0.1", "Setup.bin"},
        {"signed for this very version", "1.0.0.1", "Setup.bin"},
        {"signed under another name", "99.0.0.0", "Other.bin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        UpdateScenario scenario;
        scenario.Publish("Setup.bin", scenario.Sign(kInstaller, c.strVersion, c.strName));
        ASSERT_TRUE(scenario.Serve({"--latest", "99.0.0.0", "--file", "Setup.bin"}));
        // The script leaves a file behind when it is started, so the missing file proves that the
        // user would not have seen a password prompt.
        scenario.ElevateThrough("touch \"" + scenario.tree.Path("prompted") + "\"\n");
        scenario.delegate.answers = {true};
        scenario.Click();
        EXPECT_FALSE(scenario.tree.Exists("prompted")) << "asked for the password";
        EXPECT_EQ(scenario.InstallerRan(), "");
        EXPECT_EQ(OnlyMessage(scenario), ExecutionFailed());
        // The box is the general one; the reason is found in the log, once.
        EXPECT_EQ(scenario.delegate.CountLog("The update was not installed: "), 1u);
    }
}

TEST(QvUpdateChainTest, TheProgressBarMovesOnlyForTheDownload) {
    UpdateScenario scenario;
    // The padding makes the file large enough for progress to be reported on the way.
    scenario.Publish("Setup.bin", scenario.Sign(kInstaller + std::string(200000, 'x')));
    ASSERT_TRUE(scenario.Serve({"--latest", "1.0.0.2", "--file", "Setup.bin"}));
    scenario.delegate.answers = {true};
    // Nothing with a name stands in temp while the file arrives.
    std::vector<std::string> seenInTemp;
    // Takes a look into temp at each report, that is, while the download is still running.
    scenario.delegate.pfnOnProgress = [&](int) {
        for (const std::string& entry : scenario.TempEntries())
            seenInTemp.push_back(entry);
    };
    scenario.Click();

    const std::vector<UpdateEvent> events = scenario.delegate.Events();
    // Starts at a position no event has. If the start is missing, every progress event fails the
    // comparison below instead of passing unnoticed.
    std::size_t nStarted = events.size();
    int nProgress = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (events[i].eKind == Kind::DownloadStarted)
            nStarted = i;
        if (events[i].eKind == Kind::Progress) {
            EXPECT_GT(i, nStarted) << "progress before the bar was shown";
            ++nProgress;
        }
    }
    // Without this the checks on order and on the last percentage could pass or crash on an empty
    // list.
    ASSERT_GT(nProgress, 0);
    EXPECT_EQ(scenario.delegate.EventsOf(Kind::Progress).back().nPercent, 100);
    for (const std::string& entry : seenInTemp)
        EXPECT_EQ(entry, "temp/");
    // The form replies reported progress too; it was logged, and nothing more.
    EXPECT_GT(scenario.delegate.CountLog("DOWNLOADING Contents "),
              static_cast<std::size_t>(nProgress));
    // The accepted file was handed to the argument dumper; the words matter only as proof that the
    // chain got that far.
    std::vector<std::string> words;
    EXPECT_TRUE(scenario.reader.ReadWords(words));
}

// Whatever is wrong with the file, its key or its transfer, the outcome is the same: one box, one
// log line, no prompt, no request to close and an empty temp folder.
TEST(QvUpdateChainTest, AFileThatFailsItsCheckStartsNothingAndLeavesNothing) {
    // How the bytes on the server come about; the signature is right only for Signed.
    enum class Served { Signed, SignedThenChanged, SignedByAnother, Unsigned, OldLayout };
    const UpdateScenario other;
    struct Case {
        const char* szWhat;
        Served eServed;
        const char* szKey;  // replaces the publisher key when set
        bool bFileServerDown;
        bool bOverLimit;  // larger than a "downloadlimitmb" of 1
    } cases[] = {
        {"signed with another key", Served::SignedByAnother, nullptr, false, false},
        {"not signed", Served::Unsigned, nullptr, false, false},
        {"signed in the old layout", Served::OldLayout, nullptr, false, false},
        {"a byte changed", Served::SignedThenChanged, nullptr, false, false},
        {"empty publisher key", Served::Signed, "", false, false},
        {"publisher key cut short", Served::Signed, "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA",
         false, false},
        {"file server unreachable: the error document arrives", Served::Signed, nullptr, true,
         false},
        {"larger than the download limit", Served::Signed, nullptr, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        UpdateScenario scenario;
        // 2 MiB of padding against a limit of 1, so the limit is passed well before the end of the
        // file. The file is correctly signed, so its size alone is the reason.
        const std::string content =
            c.bOverLimit ? kInstaller + std::string(2 * 1024 * 1024, 'x') : kInstaller;
        // SignedThenChanged and OldLayout take the last branch too and are altered below.
        std::string bytes = c.eServed == Served::Unsigned          ? content
                            : c.eServed == Served::SignedByAnother ? other.Sign(content)
                                                                   : scenario.Sign(content);
        // Flips one bit of the content and leaves length and signature as they were.
        if (c.eServed == Served::SignedThenChanged)
            bytes[3] = static_cast<char>(bytes[3] ^ 0x20);
        // Replaces the signed bytes by content, 64 filler bytes and a closing mark. A file in that
        // form must count as unsigned.
        if (c.eServed == Served::OldLayout)
            bytes = content + std::string(64, 's') + "QVTSIG01";
        scenario.Publish("Setup.bin", bytes);
        ASSERT_TRUE(scenario.Serve({"--latest", "1.0.0.2", "--file", "Setup.bin"}));
        if (c.szKey != nullptr)
            scenario.settings.strPublisherKey = QvString(c.szKey, -1);
        // Serve has set the real port, so this must come after it.
        if (c.bFileServerDown)
            scenario.settings.nFilePort = qvtest::RawLoopbackServer::ClosedPort();
        if (c.bOverLimit)
            scenario.settings.nDownloadLimitMb = 1;
        scenario.ElevateThrough("touch \"" + scenario.tree.Path("prompted") + "\"\n");
        scenario.delegate.answers = {true};
        scenario.Click();
        EXPECT_EQ(OnlyMessage(scenario), ExecutionFailed());
        EXPECT_EQ(
            scenario.delegate.CountLog("Installation file execution failed. Please update again."),
            1u);
        EXPECT_TRUE(scenario.delegate.EventsOf(Kind::Close).empty());
        EXPECT_EQ(scenario.delegate.CountLog("Execute Success!!"), 0u);
        // The elevation script would have created this file, so the chain stopped before asking
        // for rights.
        EXPECT_FALSE(scenario.tree.Exists("prompted"));
        for (const std::string& entry : scenario.TempEntries())
            EXPECT_EQ(entry, "temp/") << "left behind";
    }
}

// The file passes its checks here and the failure lies in the start. The application must stay
// open, since nothing was installed, and the download must still be removed.
TEST(QvUpdateChainTest, AnInstallerThatIsNotRunStaysOpenWithTheMessage) {
    struct Case {
        const char* szWhat;
        const char16_t* szElevation;
    } cases[] = {
        {"no elevation program", u"/nonexistent/pkexec"},
        // pkexec ends with 126 when the user dismisses it, and with the installer's status.
        {"elevation refused or the installer failed", u"false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        UpdateScenario scenario;
        scenario.Publish("Setup.bin", scenario.Sign(kInstaller));
        ASSERT_TRUE(scenario.Serve({"--latest", "1.0.0.2", "--file", "Setup.bin"}));
        scenario.settings.strElevationProgram = QvString(c.szElevation);
        scenario.delegate.answers = {true};
        scenario.Click();
        EXPECT_EQ(OnlyMessage(scenario), ExecutionFailed());
        EXPECT_TRUE(scenario.delegate.EventsOf(Kind::Close).empty());
        EXPECT_EQ(scenario.delegate.CountLog("Execute Success!!"), 0u);
        EXPECT_EQ(scenario.TempEntries(), std::vector<std::string>{"temp/"});
    }
}

TEST(QvUpdateChainTest, ALinkLeftInTempIsReplacedNotWrittenThrough) {
    UpdateScenario scenario;
    scenario.Publish("Setup.bin", scenario.Sign(kInstaller));
    ASSERT_TRUE(scenario.Serve({"--latest", "1.0.0.2", "--file", "Setup.bin"}));
    // The link's target lies outside the home; a download that opened the existing name for
    // writing would overwrite it.
    scenario.tree.AddFile("outside.txt", "keep");
    scenario.tree.AddFolder("home/temp");
    scenario.tree.AddLink("home/temp/Setup.bin", scenario.tree.Path("outside.txt"));
    scenario.delegate.answers = {true};
    scenario.Click();
    std::vector<std::string> words;
    ASSERT_TRUE(scenario.reader.ReadWords(words));
    EXPECT_EQ(words, (std::vector<std::string>{kHelper, scenario.TempPath("Setup.bin")}));
    // Unchanged content proves that the link itself was replaced. The path handed over above is
    // the usual one, now a file of its own.
    EXPECT_EQ(scenario.tree.Read("outside.txt"), "keep");
    EXPECT_EQ(scenario.delegate.EventsOf(Kind::Close).size(), 1u);
}

// The folder root's update runs from must be the user's own: another account's "temp" in a
// shared home, or a link to one, receives nothing.
TEST(QvUpdateChainTest, ATempFolderThatIsNotTheUsersAloneReceivesNothing) {
    struct Case {
        const char* szWhat;
        bool bLink;
        bool bOtherOwner;
    } cases[] = {
        {"a link to a folder elsewhere", true, false},
        {"another account's folder", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        // Only root may give a folder to another account, so this row is left out in an ordinary
        // run.
        if (c.bOtherOwner && ::geteuid() != 0)
            continue;
        UpdateScenario scenario;
        scenario.Publish("Setup.bin", scenario.Sign(kInstaller));
        ASSERT_TRUE(scenario.Serve({"--latest", "1.0.0.2", "--file", "Setup.bin"}));
        scenario.tree.AddFolder("elsewhere");
        if (c.bLink) {
            // The target belongs to the user, so the link itself has to be the reason for the
            // refusal.
            scenario.tree.AddLink("home/temp", scenario.tree.Path("elsewhere"));
        } else {
            scenario.tree.AddFolder("home/temp");
            // An empty name yields the path of the temp folder itself.
            ASSERT_EQ(::chown(scenario.TempPath("").c_str(), 65534, 65534), 0);
        }
        scenario.ElevateThrough("touch \"" + scenario.tree.Path("prompted") + "\"\n");
        scenario.delegate.answers = {true};
        scenario.Click();
        EXPECT_EQ(OnlyMessage(scenario), ExecutionFailed());
        EXPECT_FALSE(scenario.tree.Exists("prompted"));
        EXPECT_TRUE(scenario.tree.List("elsewhere").empty());
        // The folder is judged before the first byte is fetched, not when the file is stored.
        EXPECT_TRUE(scenario.delegate.EventsOf(Kind::DownloadStarted).empty());
    }
}

// The name comes from the server's URL and must not lead out of temp. It is decoded first and then
// cut at both kinds of slash: "..%5C..%5Cevil.bin" becomes "..\..\evil.bin" and is saved as
// "evil.bin". A path that ends in nothing or in "..", written plainly or as %2E%2E, leaves no
// usable name and is refused.
TEST(QvUpdateChainTest, TheSavedNameIsAPlainNameInsideTemp) {
    struct Case {
        const char* szFile;    // --file: the path as it goes into the URL
        const char* szServed;  // below the root
        const char* szSaved;   // below temp; null: refused, with the message
    } cases[] = {
        {"a%5Cb%5CSetup.bin", "a\\b\\Setup.bin", "Setup.bin"},
        {"..%5C..%5Cevil.bin", "..\\..\\evil.bin", "evil.bin"},
        {"sub%2FSetup.bin", "sub/Setup.bin", "Setup.bin"},
        {"dir/", "dir/index", nullptr},
        {"dir/..", "dir/index", nullptr},
        {"dir/%2E%2E", "dir/index", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szFile);
        UpdateScenario scenario;
        // Signed for the name it should be saved under, because the check compares the two. A
        // wrongly cut name would fail here as well.
        scenario.Publish(c.szServed,
                         scenario.Sign(kInstaller, "1.0.0.2", c.szSaved ? c.szSaved : "index"));
        ASSERT_TRUE(scenario.Serve({"--latest", "1.0.0.2", "--file", c.szFile}));
        scenario.delegate.answers = {true};
        scenario.Click();
        if (c.szSaved == nullptr) {
            EXPECT_EQ(OnlyMessage(scenario), ExecutionFailed());
            EXPECT_TRUE(scenario.delegate.EventsOf(Kind::Close).empty());
            // Nothing was handed over in these rows, so there are no words to read.
            continue;
        }
        std::vector<std::string> words;
        ASSERT_TRUE(scenario.reader.ReadWords(words));
        EXPECT_EQ(words, (std::vector<std::string>{kHelper, scenario.TempPath(c.szSaved)}));
        // Nothing beside the root and the home either.
        for (const std::string& entry : scenario.tree.List()) {
            EXPECT_TRUE(entry.rfind("root/", 0) == 0 || entry.rfind("home/", 0) == 0 ||
                        entry == "args.fifo")
                << entry;
        }
    }
}

TEST(QvUpdateChainTest, AFolderAtTheInstallersNameEndsWithTheMessage) {
    UpdateScenario scenario;
    scenario.Publish("Setup.bin", scenario.Sign(kInstaller));
    ASSERT_TRUE(scenario.Serve({"--latest", "1.0.0.2", "--file", "Setup.bin"}));
    // Creating a file below "Setup.bin" turns that name into a folder, which the download cannot
    // simply replace.
    scenario.tree.AddFile("home/temp/Setup.bin/keep", "kept");
    scenario.ElevateThrough("touch \"" + scenario.tree.Path("prompted") + "\"\n");
    scenario.delegate.answers = {true};
    scenario.Click();
    EXPECT_EQ(OnlyMessage(scenario), ExecutionFailed());
    EXPECT_FALSE(scenario.tree.Exists("prompted"));
    // The user's folder must survive: clearing the way by deleting it would be worse than a failed
    // update.
    EXPECT_EQ(scenario.tree.Read("home/temp/Setup.bin/keep"), "kept");
}

// A second chain must not start a second download beside the first, nor a second installer
// beside a running one.
TEST(QvUpdateChainTest, AClickWhileTheInstallerIsFetchedOrRunsStartsNothing) {
    UpdateScenario scenario;
    scenario.Publish("Setup.bin", scenario.Sign(kInstaller + std::string(200000, 'x')));
    ASSERT_TRUE(scenario.Serve({"--latest", "1.0.0.2", "--file", "Setup.bin"}));
    // The elevation program says it runs, then waits until the test has clicked.
    const std::string strRunning = scenario.tree.Path("running.fifo");
    const std::string strGo = scenario.tree.Path("go.fifo");
    // Both pipes must exist before the script runs, or the shell's redirection would create a
    // plain file and nobody would wait.
    ASSERT_EQ(::mkfifo(strRunning.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(strGo.c_str(), 0600), 0);
    // Opening a FIFO blocks until the other side opens it too. The script thus stops first until
    // the test listens on running.fifo, and then until the test writes to go.fifo.
    scenario.ElevateThrough("echo running > \"" + strRunning + "\"\nread go < \"" + strGo + "\"\n");
    scenario.settings.strElevationProgram = scenario.settings.strElevationProgram;
    // A second yes is ready, so that a second chain started by mistake would run on to a second
    // download and show itself.
    scenario.delegate.answers = {true, true};
    bool bClickedDuringDownload = false;
    scenario.delegate.pfnOnProgress = [&](int) {
        // Progress is reported many times; one click is enough and keeps the count of log lines
        // below exact.
        if (!bClickedDuringDownload) {
            bClickedDuringDownload = true;
            scenario.Chain().OnCheckLastVersion();
        }
    };
    // Calls the chain directly instead of Click, because the test has to act while the installer
    // is still running.
    scenario.Chain().OnCheckLastVersion();
    std::ifstream running(strRunning);
    std::string strLine;
    // Returns once the script has written its line, so the next click surely falls into the
    // installer's run.
    ASSERT_TRUE(std::getline(running, strLine));
    scenario.Chain().OnCheckLastVersion();
    // The temporary stream is closed at the end of the statement, which sends the line and lets
    // the script go on.
    std::ofstream(strGo) << "go\n";
    scenario.Wait();

    EXPECT_TRUE(bClickedDuringDownload);
    EXPECT_EQ(scenario.delegate.EventsOf(Kind::Ask).size(), 1u);
    // One line for the click during the download and one for the click during the run.
    EXPECT_EQ(scenario.delegate.CountLog("An update is being downloaded or installed"), 2u);
    EXPECT_EQ(scenario.delegate.EventsOf(Kind::Close).size(), 1u);
    EXPECT_EQ(scenario.InstallerRan(), kInstaller + std::string(200000, 'x'));
    EXPECT_EQ(scenario.TempEntries(), std::vector<std::string>{"temp/"});
}

TEST(QvUpdateChainTest, ASecondClickLeavesTheFirstChainsLateRepliesIgnored) {
    UpdateScenario scenario;
    // Both version checks are sent before either reply comes back.
    ASSERT_TRUE(scenario.Serve({"--latest", "1.0.0.2", "--reply-delay", "1000"}));
    scenario.Click(2);
    EXPECT_EQ(scenario.delegate.EventsOf(Kind::Ask).size(), 1u);
    // Of the two replies, the one for the newer click alone is acted on, which also explains the
    // single question above.
    EXPECT_EQ(scenario.delegate.CountLog("[AppVersionCheck] RecvData"), 1u);
    // The first reply did arrive, and was dropped.
    EXPECT_EQ(scenario.delegate.CountLog("RequestRet ^{\"reqidx\":0,"), 3u);
    // Request index 0 belongs to the first click and 1 to the second. Equal counts show that both
    // replies came in the same way and differ only in what the chain made of them.
    EXPECT_EQ(scenario.delegate.CountLog("RequestRet ^{\"reqidx\":1,"), 3u);
}

TEST(QvUpdateChainTest, AClickWhileTheQuestionIsOpenDropsTheFirstChainsNextStep) {
    UpdateScenario scenario;
    scenario.Publish("Setup.bin", scenario.Sign(kInstaller));
    ASSERT_TRUE(scenario.Serve({"--latest", "1.0.0.2", "--file", "Setup.bin"}));
    // Two questions are expected, so two answers are queued. The yes must lead to nothing, as its
    // chain has been replaced by the time it counts.
    scenario.delegate.answers = {true, false};
    bool bClicked = false;
    scenario.delegate.pfnOnAsk = [&] {
        // The second chain asks as well; without the guard its question would start a third one,
        // and so on.
        if (!bClicked) {
            bClicked = true;
            scenario.Chain().OnCheckLastVersion();
        }
    };
    scenario.Click();
    EXPECT_EQ(scenario.delegate.EventsOf(Kind::Ask).size(), 2u);
    // A request for the file URL would mean that the outdated yes had been followed.
    EXPECT_EQ(scenario.delegate.CountLog("[AppFileURL]"), 0u);
    EXPECT_TRUE(scenario.TempEntries().empty());
}

TEST(QvUpdateChainTest, TheRequestDocumentsAreWhatTheServerSpeaks) {
    std::vector<std::string> bodies;
    // Tells the two requests apart by the command in their text and answers the first with "a
    // newer version exists", so that the second is sent at all.
    qvtest::RawLoopbackServer server([](const std::string& strRequest) {
        const std::string strBody =
            strRequest.find("appverchk") != std::string::npos
                ? "{\"msgcode\":\"0001\"}"
                : "{\"msgcode\":\"0000\",\"output\":{\"outblk1\":{\"fileurl\":\"/nowhere\"}}}";
        return qvtest::JsonReply(strBody);
    });
    UpdateScenario scenario;
    scenario.settings.nAppPort = server.Port();
    scenario.delegate.answers = {true};
    scenario.Click();
    const std::vector<std::string> requests = server.Requests();
    // Has to hold before the loop below indexes both requests.
    ASSERT_EQ(requests.size(), 2u);
    const struct {
        const char* szCmd;
        const char* szInput;
    } expected[] = {
        {"appverchk",
         "{\"appname\":\"QvTrawlix\",\"appos\":\"Window\",\"appversion\":\"" QV_APP_VERSION
         "\"}\n"},
        {"appfileurl", "{\"appname\":\"QvRouter\",\"appos\":\"Window\"}\n"},
    };
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(expected[i].szCmd);
        const std::string& strRequest = requests[i];
        EXPECT_EQ(strRequest.rfind("POST /appversion HTTP/1.1\r\n", 0), 0u);
        // In a multipart form an empty line separates a field's headers from its value. The line
        // end after the command shows that the value stops there.
        EXPECT_NE(strRequest.find(std::string("name=\"cmd\"\r\n\r\n") + expected[i].szCmd + "\r\n"),
                  std::string::npos);
        // The "--" opens the next boundary, so nothing may follow the document in its field.
        EXPECT_NE(
            strRequest.find(std::string("name=\"input\"\r\n\r\n") + expected[i].szInput + "\r\n--"),
            std::string::npos);
    }
    // "/nowhere" is no complete URL, so the chain ends here without a download.
    EXPECT_EQ(OnlyMessage(scenario), "exclamation-yes-no:The file path is not valid!!");
}

#else

// A package manager's build names a newer version and sends nothing more: no question, no
// request for the installer, no download folder.
TEST(QvUpdateChainTest, ANewerVersionIsLeftToThePackageManager) {
    qvtest::RawLoopbackServer server(
        [](const std::string&) { return qvtest::JsonReply(R"({"msgcode":"0001"})"); });
    UpdateScenario scenario;
    scenario.settings.nAppPort = server.Port();
    // A yes is ready, so a question asked by mistake would be followed by a second request and
    // show up below.
    scenario.delegate.answers = {true};
    scenario.Click();
    EXPECT_EQ(OnlyMessage(scenario),
              "information:An updated version exists.\n"
              "This copy is updated through the system's package manager.");
    EXPECT_TRUE(scenario.delegate.EventsOf(Kind::Ask).empty());
    // The version check is the one request sent; asking for the installer's URL would make it two.
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_TRUE(scenario.delegate.EventsOf(Kind::DownloadStarted).empty());
    EXPECT_TRUE(scenario.delegate.EventsOf(Kind::Close).empty());
    EXPECT_FALSE(scenario.tree.Exists("home/temp"));
}

// Nothing is installed, so nothing installing needs is asked for: not the shipped empty key,
// not an elevation program, not the helper, not a download folder.
TEST(QvUpdateChainTest, TheCheckNeedsNothingOfInstalling) {
    // Each of the three settings is made unusable. IsReady must still succeed with an empty error
    // text, and it must not create the download folder on the way.
    UpdateScenario scenario;
    scenario.settings.strPublisherKey = QvString(u"");
    scenario.settings.strElevationProgram = QvString(u"/nonexistent/pkexec");
    scenario.settings.strInstallHelper = QvString(u"/nonexistent/qvtrawlix-install");
    std::string error;
    EXPECT_TRUE(scenario.Chain().IsReady(error));
    EXPECT_EQ(error, "");
    EXPECT_FALSE(scenario.tree.Exists("home/temp"));
}

#endif

}  // namespace
