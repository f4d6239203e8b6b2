// Runs the program's windows in this process on a fixture database: a private ODBC configuration, a
// folder that stands for the executable's, the password setting, and a log of the message boxes.
#pragma once
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "HerbTables.h"
#include "OdbcSandbox.h"
#include "Unit1.h"
#include "win/CodePage.h"

// GBK text from UTF-8 (the tests are written in UTF-8; the program's texts are GBK).
inline AnsiString G(const std::string& utf8) { return win::Utf8ToAnsi(utf8); }

constexpr const char* kPassword = "204-11223344";

inline mdbw::Table CategoryTable(const std::vector<mdbw::Value>& types) {
  mdbw::Table t = mdbw::HerbTypeTable();
  for (const auto& v : types) t.rows.push_back({v});
  return t;
}

// A herb record: category, name, then the twelve other values (missing ones are empty).
inline std::vector<mdbw::Value> Herb(const std::string& type, const mdbw::Value& name,
                                     std::vector<mdbw::Value> rest = {}) {
  std::vector<mdbw::Value> row{type, name};
  rest.resize(12, std::string());
  row.insert(row.end(), rest.begin(), rest.end());
  return row;
}

inline mdbw::Table ContentTable(std::vector<std::vector<mdbw::Value>> rows,
                                const std::vector<std::string>& columns = mdbw::HerbColumns()) {
  mdbw::Table t = mdbw::HerbContentTable(columns);
  t.rows = std::move(rows);
  return t;
}

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = sandbox_.Folder() + "/程序";
    std::filesystem::create_directories(dir_);
    setenv("XDG_CONFIG_HOME", (sandbox_.Folder() + "/config").c_str(), 1);
    boxes_ = sandbox_.Folder() + "/boxes.log";
    setenv("VCL_MESSAGEBOX_LOG", boxes_.c_str(), 1);
    SetPassword(kPassword);
    Application->SetExeName(G(dir_ + "/herbref"));
  }

  void TearDown() override {
    delete Form1;
    Form1 = nullptr;
    unsetenv("VCL_MESSAGEBOX_LOG");
  }

  void SetPassword(const std::string& password) {
    std::filesystem::create_directories(sandbox_.Folder() + "/config/herbref");
    std::string file = sandbox_.Folder() + "/config/herbref/database-password";
    std::ofstream(file) << password << "\n";
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  }

  void WriteDatabase(std::vector<mdbw::Table> tables, const std::string& password = kPassword) {
    mdbw::WriteMdb(dir_ + "/QH_XYYJC.mdb", mdbw::Database{std::move(tables), password, 2052});
  }

  // Creates the main window and shows it, as the main block and the message loop do.
  void Start() {
    Application->CreateForm(Form1);
    Form1->Show();
    QApplication::processEvents();
  }

  // The message boxes shown so far: caption and text, UTF-8.
  std::vector<std::pair<std::string, std::string>> Boxes() const {
    std::ifstream in(boxes_, std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::pair<std::string, std::string>> out;
    size_t pos = 0;
    while (pos < all.size()) {
      size_t end = all.find('\x1E', pos);
      if (end == std::string::npos) end = all.size();
      std::string rec = all.substr(pos, end - pos);
      size_t sep = rec.find('\x1F');
      out.emplace_back(rec.substr(0, sep), sep == std::string::npos ? "" : rec.substr(sep + 1));
      pos = end + 1;
    }
    return out;
  }

  // The tree as "text" lines with one tab per level (UTF-8).
  static std::vector<std::string> TreeLines() {
    std::vector<std::string> lines;
    for (TTreeNode* n = Form1->TreeView1->Items()->GetFirstNode(); n; n = n->GetNext())
      lines.push_back(std::string(static_cast<size_t>(n->Level()), '\t') + win::AnsiToUtf8(n->Text()));
    return lines;
  }

  static TTreeNode* FindNode(const std::string& utf8, int level) {
    for (TTreeNode* n = Form1->TreeView1->Items()->GetFirstNode(); n; n = n->GetNext())
      if (n->Level() == level && n->Text() == G(utf8)) return n;
    return nullptr;
  }

  // A mouse click on a shown node, as the user makes it.
  static void ClickNode(TTreeNode* node) {
    if (node->Parent()) node->Parent()->Expand(false);
    QApplication::processEvents();
    TRect r = Form1->TreeView1->NodeRect(node);
    ASSERT_GT(r.Right, r.Left) << "node not shown";
    QWidget* widget = Form1->TreeView1->Widget();
    QWidget* target = widget;
    QPoint p(r.Left + 40, (r.Top + r.Bottom) / 2);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) {
      target = area->viewport();
      p = target->mapFrom(widget, p);
    }
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, p);
    QApplication::processEvents();
  }

  OdbcSandbox sandbox_;
  std::string dir_;
  std::string boxes_;
};
