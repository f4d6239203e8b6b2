/*
 * Builds the herb database that the tests query and turns it into files in the sandbox.
 * HerbDatabase assembles the tables in memory, WriteDatabase stores them, and FileConnection makes
 * the string that opens the result. ReadBytes and WriteBytes let tests make damaged copies. Paths
 * come from the sandbox, so it must exist before they are asked for.
 */
#include "Fixtures.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "HerbTables.h"

std::string SandboxPath(const std::string& name) { return Sandbox().Folder() + "/" + name; }

const std::vector<std::string>& FixtureCategories() {
  static const std::vector<std::string> v = {"清热药", "解表药", "补虚药", "安神药", "理气药",
                                             "活血化瘀药", "化痰止咳平喘药", "泻下药"};
  return v;
}

mdbw::Database HerbDatabase(uint16_t sortOrder) {
  mdbw::Database db;
  db.password = kFixturePassword;
  db.sortOrder = sortOrder;
  mdbw::Table types = mdbw::HerbTypeTable();
  for (const std::string& c : FixtureCategories()) types.rows.push_back({c});
  mdbw::Table content = mdbw::HerbContentTable();
  // Each row has fourteen values: six listed here and eight numbered paragraphs from the loop,
  // such as 黄连的第1段说明。 to 黄连的第8段说明。 for 黄连.
  auto herb = [&](const std::string& type, const std::string& name) {
    std::vector<mdbw::Value> row = {type, name, "植物", "Herba", "别名" + name, "来源" + name};
    for (int i = 0; i < 8; ++i) row.push_back(name + "的第" + std::to_string(i + 1) + "段说明。");
    content.rows.push_back(std::move(row));
  };
  // Tests rely on these eleven rows, by their count and by the four names under 补虚药.
  herb("清热药", "黄连");
  herb("清热药", "金银花");
  herb("清热药", "板蓝根");
  herb("解表药", "麻黄");
  herb("解表药", "桂枝");
  herb("解表药", "柴胡");
  herb("补虚药", "人参");
  herb("补虚药", "甘草");
  herb("补虚药", "黄芪");
  herb("补虚药", "当归");
  herb("安神药", "酸枣仁");
  db.tables = {types, content};
  return db;
}

std::string WriteDatabase(const std::string& name, const mdbw::Database& db) {
  std::string path = SandboxPath(name);
  mdbw::WriteMdb(path, db);
  return path;
}

// A file that can't be opened gives an empty string, not an exception.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string FileConnection(const std::string& path, const std::string& password) {
  return "DRIVER={" + std::string(OdbcSandbox::kDriverName) + "};DBQ=" + path + ";PWD=" + password;
}
