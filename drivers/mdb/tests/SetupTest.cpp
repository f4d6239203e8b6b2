// Registering data sources through the real installer (SQLConfigDataSourceW, which loads the
// driver's ConfigDSNW) and connecting through them.
#include <gtest/gtest.h>
#include <odbcinst.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "Fixtures.h"
#include "OdbcClient.h"
#include "SetupHelpers.h"

namespace {

// Reads only the first installer error and gives an empty string if there is none. Call it
// straight after the failed call, because the next installer call starts a new error list.
std::string ErrorOfInstaller() {
  DWORD code = 0;
  char msg[512] = {};
  WORD len = 0;
  if (SQLInstallerError(1, &code, msg, sizeof msg, &len) != SQL_SUCCESS) return {};
  return msg;
}

// Follows one registration from the installer call to the text of the user's file and then to real
// queries through the new source.
TEST(Setup, AddsTheUserDataSourceAsTheProgramDoes) {
  std::string path = WriteDatabase("QH_XYYJC.mdb", HerbDatabase());
  ASSERT_TRUE(RegisterHerbDsn(path, ';')) << ErrorOfInstaller();
  std::string ini = Sandbox().ReadUserIni();
  EXPECT_NE(ini.find("[VAVEDAR]"), std::string::npos) << ini;
  EXPECT_NE(ini.find("Driver"), std::string::npos);
  EXPECT_NE(ini.find("Microsoft Access Driver (*.mdb)"), std::string::npos);
  EXPECT_NE(ini.find("栖禾岫云药鉴系统"), std::string::npos) << ini;
  EXPECT_NE(ini.find(path), std::string::npos);
  EXPECT_NE(ini.find("MaxBufferSize"), std::string::npos);
  struct stat st{};
  ASSERT_EQ(::stat(Sandbox().UserIni().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "the file holds the password";

  // Registering again at the next start gives the same file.
  ASSERT_TRUE(RegisterHerbDsn(path, ';'));
  // Comparing the whole text shows that a repeated registration neither adds a second section nor
  // reorders or duplicates keys.
  EXPECT_EQ(Sandbox().ReadUserIni(), ini);

  // Both connect functions are tried in both character sets. Neither is given a path or password,
  // so these have to come from the registered section.
  for (Api api : {Api::Wide, Api::Ansi}) {
    OdbcClient c(api);
    auto f = c.ConnectDsn("VAVEDAR");
    ASSERT_FALSE(f) << f->diag.message;
    EXPECT_EQ(c.Query("Select TYPE From RK_XYYJC_TYPE order by TYPE ").size(), FixtureCategories().size());
    OdbcClient d(api);
    ASSERT_FALSE(d.Connect("DSN=VAVEDAR"));
    // Cells hold text, so the count is compared with "11" and not with a number.
    EXPECT_EQ(d.Query("select count(*) from RK_XYYJC_CONTENT")[0][0], "11");
  }
}

// Takes one source through its life: added, opened, changed, refused, removed.
TEST(Setup, AcceptsNulSeparatedPairsAndChangesAndRemoves) {
  std::string path = WriteDatabase("other.mdb", HerbDatabase());
  ASSERT_TRUE(ConfigDsn(ODBC_ADD_DSN, {"DSN=Other", "DBQ=" + path, "PWD=" + kFixturePassword, "Description=第二"},
                        '\0'))
      << ErrorOfInstaller();
  EXPECT_NE(Sandbox().ReadUserIni().find("第二"), std::string::npos);
  {
    // The inner scope closes the connection before the source is changed.
    OdbcClient c(Api::Wide);
    ASSERT_FALSE(c.ConnectDsn("Other"));
  }
  // Only the password is sent. The connection then fails with 28000, the state for a refused
  // login, which shows that the change took effect.
  ASSERT_TRUE(ConfigDsn(ODBC_CONFIG_DSN, {"DSN=Other", "PWD=wrong"}, ';'));
  {
    OdbcClient c(Api::Wide);
    auto f = c.ConnectDsn("Other");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->diag.state, "28000");
  }
  ASSERT_TRUE(ConfigDsn(ODBC_REMOVE_DSN, {"DSN=Other"}, ';'));
  EXPECT_EQ(Sandbox().ReadUserIni().find("[Other]"), std::string::npos);
  OdbcClient c(Api::Wide);
  // With the section gone, connecting fails, and removing the same source a second time reports
  // failure as well.
  EXPECT_TRUE(c.ConnectDsn("Other"));
  EXPECT_FALSE(ConfigDsn(ODBC_REMOVE_DSN, {"DSN=Other"}, ';'));
}

// The file starts with known content, so even a partly written section would show in the final
// comparison.
TEST(Setup, RefusesAttributesThatCannotBeWritten) {
  WriteBytes(Sandbox().UserIni(), "[Kept]\nA=1\n");
  struct Case {
    std::vector<std::string> pairs;
    const char* named;  // in the installer's error
  };
  // The first list has no source name. In the second, the line break would begin a new key line in
  // the file, and in the third the key would read as a comment.
  for (const Case& c : {Case{{"DBQ=/x.mdb"}, "DSN"},
                        Case{{"DSN=V", "Description=a\nDriver=/tmp/evil.so"}, "Description"},
                        Case{{"DSN=V", "#Trace=Yes"}, "#Trace"}}) {
    EXPECT_FALSE(ConfigDsn(ODBC_ADD_DSN, c.pairs, ';'));
    EXPECT_NE(ErrorOfInstaller().find(c.named), std::string::npos) << c.named;
  }
  EXPECT_EQ(Sandbox().ReadUserIni(), "[Kept]\nA=1\n");
}

// The user's file is changed in the one section: comments, other sections and the section's other keys
// stay as they were, a link to the file stays a link, and the file becomes readable by its owner alone.
TEST(Setup, RegistrationChangesOnlyItsSection) {
  std::string path = WriteDatabase("QH_XYYJC.mdb", HerbDatabase());
  std::string dir = path.substr(0, path.rfind('/'));
  std::string real = SandboxPath("real-odbc.ini");
  // The old section has keys to replace (Driver, DBQ) and one to leave alone (ReadOnly). The
  // expected text keeps all three in place and puts the new keys after them, before the blank line
  // that ends the section.
  WriteBytes(real,
             "; my data sources\n[ODBC]\nTrace=No\n\n[VAVEDAR]\nDriver=Old\nReadOnly=1\nDBQ=/old.mdb\n\n"
             "# the other one\n[Other]\nDriver=Y\nDBQ=/o.mdb\n");
  ::chmod(real.c_str(), 0644);
  // The name must be free first, since create_symlink fails on an existing path.
  std::filesystem::remove(Sandbox().UserIni());
  std::filesystem::create_symlink(real, Sandbox().UserIni());

  ASSERT_TRUE(RegisterHerbDsn(path, ';')) << ErrorOfInstaller();
  EXPECT_TRUE(std::filesystem::is_symlink(Sandbox().UserIni()));
  EXPECT_EQ(ReadBytes(real),
            "; my data sources\n[ODBC]\nTrace=No\n\n[VAVEDAR]\nDriver=Microsoft Access Driver (*.mdb)\n"
            "ReadOnly=1\nDBQ=" + path + "\nDefaultDir=" + dir +
            "\nFIL=MS Access\nMaxBufferSize=2048\nPageTimeout=5\nDescription=栖禾岫云药鉴系统\nPWD=" +
            kFixturePassword + "\n\n# the other one\n[Other]\nDriver=Y\nDBQ=/o.mdb\n");
  struct stat st{};
  ASSERT_EQ(::stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  OdbcClient c(Api::Wide);
  ASSERT_FALSE(c.ConnectDsn("VAVEDAR"));

  // Removing the path deletes the link and not its target. A plain empty file takes its place, so
  // later tests do not write through to the old one.
  std::filesystem::remove(Sandbox().UserIni());
  WriteBytes(Sandbox().UserIni(), "");
}

// A system data source goes to the system's file, which keeps its mode: every user reads it.
TEST(Setup, SystemDataSourceKeepsTheSystemFilesMode) {
  std::string path = WriteDatabase("system.mdb", HerbDatabase());
  // The system's data sources are expected in odbc.ini in the same directory as the driver list.
  std::string systemFile = Sandbox().SystemIni().substr(0, Sandbox().SystemIni().rfind('/')) + "/odbc.ini";
  WriteBytes(systemFile, "; the system's data sources\n");
  ::chmod(systemFile.c_str(), 0644);
  // Taken before the call, to show afterwards that a system registration leaves the user's file
  // alone.
  std::string user = Sandbox().ReadUserIni();
  ASSERT_TRUE(ConfigDsn(ODBC_ADD_SYS_DSN, {"DSN=Shared", "DBQ=" + path, "PWD=" + kFixturePassword}, ';'))
      << ErrorOfInstaller();
  EXPECT_EQ(ReadBytes(systemFile), "; the system's data sources\n\n[Shared]\nDriver=Microsoft Access Driver (*.mdb)\nDBQ=" +
                                       path + "\nPWD=" + kFixturePassword + "\n");
  struct stat st{};
  ASSERT_EQ(::stat(systemFile.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  EXPECT_EQ(Sandbox().ReadUserIni(), user);
  {
    OdbcClient c(Api::Wide);
    EXPECT_FALSE(c.ConnectDsn("Shared"));
  }
  ASSERT_TRUE(ConfigDsn(ODBC_REMOVE_SYS_DSN, {"DSN=Shared"}, ';'));
  // Adding put a blank line before the new section; removal takes the section but leaves that
  // line, hence the two line ends.
  EXPECT_EQ(ReadBytes(systemFile), "; the system's data sources\n\n");
}

// Programs that start together register at the same moment: every registration is kept whole, and
// so is everything else in the file.
class ParallelRegistrations : public ::testing::TestWithParam<int> {};

TEST_P(ParallelRegistrations, LoseNothing) {
  const int n = GetParam();
  std::string path = WriteDatabase("parallel.mdb", HerbDatabase());
  const std::string others = "; notes\n[Other]\nDriver=Y\n";
  WriteBytes(Sandbox().UserIni(), others);

  // The pipe is a starting gate: nobody writes to it, and read returns at end of file once every
  // write end is closed. Each child therefore closes its own copy first, or it would wait for
  // itself.
  int gate[2];
  ASSERT_EQ(::pipe(gate), 0);
  std::vector<pid_t> children;
  for (int i = 0; i < n; ++i) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(gate[1]);
      char c;
      (void)::read(gate[0], &c, 1);  // all start when the parent closes the gate
      // Every child writes the shared VAVEDAR section and then one of its own, so 20 children make
      // 40 registrations in one file. They leave through _exit, which skips the parent's test and
      // sandbox cleanup in the child.
      bool ok = RegisterHerbDsn(path, ';') &&
                ConfigDsn(ODBC_ADD_DSN, {"DSN=Start" + std::to_string(i), "DBQ=" + path}, ';');
      ::_exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  ::close(gate[0]);
  ::close(gate[1]);
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  std::string ini = Sandbox().ReadUserIni();
  // A match at position 0 means the original text still opens the file unchanged.
  EXPECT_EQ(ini.rfind(others, 0), 0u) << ini;
  for (const char* key : {"Driver=", "DBQ=", "DefaultDir=", "FIL=", "MaxBufferSize=", "PageTimeout=",
                          "Description=", "PWD="})
    EXPECT_NE(ini.find("\n" + std::string(key)), std::string::npos) << key << "\n" << ini;
  // The closing bracket keeps Start1 from matching Start10, and the adjoining lines show that no
  // other writer's text landed inside the section.
  for (int i = 0; i < n; ++i)
    EXPECT_NE(ini.find("[Start" + std::to_string(i) + "]\nDriver=Microsoft Access Driver (*.mdb)\nDBQ=" + path),
              std::string::npos)
        << i << "\n" << ini;
  // The first and last match coincide only if the header is not repeated; the connection below
  // shows that it exists.
  EXPECT_EQ(ini.find("[VAVEDAR]"), ini.rfind("[VAVEDAR]")) << "one section";
  OdbcClient c(Api::Wide);
  EXPECT_FALSE(c.ConnectDsn("VAVEDAR"));
  WriteBytes(Sandbox().UserIni(), "");
}

// Two starts give the simplest overlap, twenty a crowded one.
INSTANTIATE_TEST_SUITE_P(Starts, ParallelRegistrations, ::testing::Values(2, 20));

}  // namespace
