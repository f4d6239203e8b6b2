// Registering data sources through the real installer (SQLConfigDataSourceW, which loads the
// driver's ConfigDSNW) and connecting through them.
#include <gtest/gtest.h>
#include <odbcinst.h>
#include <sys/stat.h>

#include "Fixtures.h"
#include "OdbcClient.h"
#include "SetupHelpers.h"

namespace {

// Returns the text of the installer's first error record, or an empty string if there is none.
std::string ErrorOfInstaller() {
  DWORD code = 0;
  char msg[512] = {};
  WORD len = 0;
  if (SQLInstallerError(1, &code, msg, sizeof msg, &len) != SQL_SUCCESS) return {};
  return msg;
}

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
  // The mask keeps the permission bits only: read and write for the owner, nothing for the group
  // or others.
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "the file holds the password";

  // Registering again at the next start gives the same file.
  ASSERT_TRUE(RegisterHerbDsn(path, ';'));
  // Equal text shows that a repeated registration replaces the section and doesn't append a second
  // one.
  EXPECT_EQ(Sandbox().ReadUserIni(), ini);

  for (Api api : {Api::Wide, Api::Ansi}) {
    OdbcClient c(api);
    auto f = c.ConnectDsn("VAVEDAR");
    ASSERT_FALSE(f) << f->diag.message;
    EXPECT_EQ(c.Query("Select TYPE From RK_XYYJC_TYPE order by TYPE ").size(), FixtureCategories().size());
    // The same data source again, this time named by a DSN keyword in a connection string instead
    // of through SQLConnect.
    OdbcClient d(api);
    ASSERT_FALSE(d.Connect("DSN=VAVEDAR"));
    EXPECT_EQ(d.Query("select count(*) from RK_XYYJC_CONTENT")[0][0], "11");
  }
}

TEST(Setup, AcceptsNulSeparatedPairsAndChangesAndRemoves) {
  std::string path = WriteDatabase("other.mdb", HerbDatabase());
  ASSERT_TRUE(ConfigDsn(ODBC_ADD_DSN, {"DSN=Other", "DBQ=" + path, "PWD=" + kFixturePassword, "Description=第二"},
                        '\0'))
      << ErrorOfInstaller();
  EXPECT_NE(Sandbox().ReadUserIni().find("第二"), std::string::npos);
  {
    OdbcClient c(Api::Wide);
    ASSERT_FALSE(c.ConnectDsn("Other"));
  }
  // Only the password is given here. The 28000 expected below, and not 08001, shows that the
  // change left the stored file path in place.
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
  // After the removal the name no longer connects, and removing it a second time reports failure
  // instead of passing silently.
  EXPECT_TRUE(c.ConnectDsn("Other"));
  EXPECT_FALSE(ConfigDsn(ODBC_REMOVE_DSN, {"DSN=Other"}, ';'));
}

// The installer call must fail, and its error text must mention the missing keyword.
TEST(Setup, RefusesAttributesWithoutADataSourceName) {
  EXPECT_FALSE(ConfigDsn(ODBC_ADD_DSN, {"DBQ=/x.mdb"}, ';'));
  EXPECT_NE(ErrorOfInstaller().find("DSN"), std::string::npos);
}

}  // namespace
