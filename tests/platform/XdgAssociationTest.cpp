#include "platform/XdgAssociation.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "support/TempTree.h"

namespace {

class XdgAssociationTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_tree.AddFile("home/mime/globs2", "# weight:type:glob\n60:text/x-weighted:*.w\n");
        m_tree.AddFile("sys/mime/globs2",
                       "50:text/plain:*.txt\n"
                       "40:text/x-weighted-low:*.w\n"
                       "50:text/x-c++src:*.C:cs\n"
                       "50:text/x-csrc:*.c\n"
                       "50:text/html:*.html\n"
                       "50:text/x-log:*.log\n"
                       "50:text/markdown:*.md\n"
                       "50:text/x-other:*.oth\n"
                       "10:text/x-readme:README*\n"
                       "broken line\n");
        m_tree.AddFile("config/mimeapps.list",
                       "[Default Applications]\n"
                       "text/plain=gone.desktop;viewer.desktop;\n"
                       "[Added Associations]\n"
                       "text/x-log=logview.desktop;\n");
        m_tree.AddFile("config/xfce-mimeapps.list",
                       "[Default Applications]\ntext/x-other=other.desktop\n");
        m_tree.AddFile("sys/applications/mimeinfo.cache",
                       "[MIME Cache]\n"
                       "text/html=hidden.desktop;browser.desktop;\n"
                       "text/plain=other.desktop;\n"
                       "text/markdown=mdview.desktop;\n"
                       "text/x-other=notexec.desktop;\n");
        m_tree.AddFile("home/applications/viewer.desktop",
                       "[Desktop Entry]\nType=Application\nExec=\"my viewer\" --new %f\n");
        m_tree.AddFile("home/applications/hidden.desktop", "[Desktop Entry]\nHidden=true\n");
        m_tree.AddFile("sys/applications/hidden.desktop", "[Desktop Entry]\nExec=other\n");
        m_tree.AddFile("sys/applications/browser.desktop",
                       "[Desktop Entry]\nExec = " + m_tree.Path("bin/browser") + " %u\n");
        m_tree.AddFile("sys/applications/logview.desktop",
                       "[Desktop Action x]\nExec=other\n[Desktop Entry]\nExec=\"log\\sview\" %F\n");
        m_tree.AddFile("sys/applications/mdview.desktop", "[Desktop Entry]\nExec=missing %f\n");
        m_tree.AddFile("sys/applications/other.desktop", "[Desktop Entry]\nExec=other\n");
        m_tree.AddFile("sys/applications/notexec.desktop", "[Desktop Entry]\nExec=notexec\n");
        for (const char* program : {"my viewer", "browser", "log view", "other"})
            AddProgram(program, 0755);
        AddProgram("notexec", 0644);

        m_folders.dataDirs = {m_tree.Path("home"), m_tree.Path("sys")};
        m_folders.configDirs = {m_tree.Path("config"), m_tree.Path("none")};
        m_folders.searchPath = m_tree.Path("empty") + "::" + m_tree.Path("bin");
    }

    void AddProgram(const std::string& name, mode_t mode) {
        m_tree.AddFile("bin/" + name, "#!/bin/sh\n");
        ASSERT_EQ(::chmod(m_tree.Path("bin/" + name).c_str(), mode), 0);
    }

    qvtest::TempTree m_tree;
    qv::platform::XdgFolders m_folders;
};

TEST_F(XdgAssociationTest, MimeTypeComesFromTheHeaviestMatchingPattern) {
    struct Case {
        const char* extension;
        const char* expected;
    } cases[] = {
        {".txt", "text/plain"},
        {".TXT", "text/plain"},
        {".w", "text/x-weighted"},
        {".C", "text/x-c++src"},
        {".c", "text/x-csrc"},
        {".cc", ""},
        {"", ""},
        {"README", ""},
        {".html", "text/html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        EXPECT_EQ(qv::platform::MimeTypeOfExtension(m_folders, c.extension), c.expected);
    }
}

TEST_F(XdgAssociationTest, FindsTheDefaultProgramOnThePath) {
    struct Case {
        const char* extension;
        std::vector<std::string> desktops;
        std::string expected;
    } cases[] = {
        // mimeapps.list before mimeinfo.cache; an entry that is not installed is passed over
        {".txt", {}, "bin/my viewer"},
        // a hidden entry masks the same id in a later folder
        {".html", {}, "bin/browser"},
        {".log", {}, "bin/log view"},
        // an Exec program that is not on the path
        {".md", {}, ""},
        // the desktop's own list comes first; without it a file that cannot be run
        {".oth", {"xfce"}, "bin/other"},
        {".oth", {}, ""},
        {".zzz", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        m_folders.desktops = c.desktops;
        const std::string expected = c.expected.empty() ? "" : m_tree.Path(c.expected);
        EXPECT_EQ(qv::platform::FindAssociatedProgram(m_folders, c.extension), expected);
    }
}

TEST_F(XdgAssociationTest, EnvironmentDefaultsFollowTheXdgRules) {
    const char* names[] = {"HOME",
                           "XDG_DATA_HOME",
                           "XDG_DATA_DIRS",
                           "XDG_CONFIG_HOME",
                           "XDG_CONFIG_DIRS",
                           "XDG_CURRENT_DESKTOP",
                           "PATH"};
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* name : names) {
        const char* value = std::getenv(name);
        saved.emplace_back(name, value != nullptr ? value : std::string("\x01"));
        ::unsetenv(name);
    }
    ::setenv("HOME", "/home/u", 1);
    ::setenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME", 1);
    ::setenv("PATH", "/bin:/usr/bin", 1);
    const qv::platform::XdgFolders folders = qv::platform::XdgFoldersFromEnvironment();
    ::setenv("XDG_DATA_HOME", "/d", 1);
    ::setenv("XDG_DATA_DIRS", "/s1::/s2", 1);
    const qv::platform::XdgFolders given = qv::platform::XdgFoldersFromEnvironment();
    for (const auto& [name, value] : saved) {
        if (value == "\x01")
            ::unsetenv(name.c_str());
        else
            ::setenv(name.c_str(), value.c_str(), 1);
    }
    EXPECT_EQ(folders.dataDirs,
              (std::vector<std::string>{"/home/u/.local/share", "/usr/local/share", "/usr/share"}));
    EXPECT_EQ(folders.configDirs, (std::vector<std::string>{"/home/u/.config", "/etc/xdg"}));
    EXPECT_EQ(folders.desktops, (std::vector<std::string>{"ubuntu", "gnome"}));
    EXPECT_EQ(folders.searchPath, "/bin:/usr/bin");
    EXPECT_EQ(given.dataDirs, (std::vector<std::string>{"/d", "/s1", "/s2"}));
}

}  // namespace
