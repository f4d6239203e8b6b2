// app_bench [HERBS]: the program on the large generated database of HERBS herbs (default 20,000), not
// a test: run it by hand. In one run:
//   - the reference scans of the file (reading it whole; one libmdb scan of the tree's columns);
//   - start-up: the built program, copied beside the database and beside a database without rows,
//     started N times each (in turn) as a process on a private Xvfb display; process start until its
//     main window, captioned once the tree is built, is shown, and the process's peak memory then;
//   - in this process (offscreen): the main window's creation and show sequence (tree build) once, then
//     clicks on many different herbs, each timed from the mouse click until the details pane holds the
//     herb's record;
//   - the peak memory of the in-process part.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "LargeDatabase.h"
#include "OdbcSandbox.h"
#include "Unit1.h"
#include "win/CodePage.h"

namespace {

constexpr const char* kPassword = "246-80135790";
constexpr int kStarts = 15;
constexpr int kClicks = 200;

using largedb::Clock;
using largedb::Ms;
using largedb::StatusKb;

void Summary(const char* what, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  size_t n = ms.size();
  double median = n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2;
  std::printf("%-44s n=%-4zu min %8.1f   median %8.1f   max %8.1f ms\n", what, n, ms.front(), median, ms.back());
}

// A private X server; the display number is the one the server reports once it takes connections.
class Xvfb {
 public:
  // The low display numbers are where other servers that pick a free one start and stop: this one
  // takes a high number of its own, and the next one when a server does not answer there.
  Xvfb() {
    for (int attempt = 0; attempt < 10 && display_.empty(); ++attempt) {
      std::string display = ":" + std::to_string(300 + (::getpid() + attempt * 7) % 600);
      std::fflush(nullptr);
      pid_ = ::fork();
      if (pid_ == 0) {
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                 static_cast<char*>(nullptr));
        ::_exit(127);
      }
      std::string check = "xdpyinfo -display " + display + " >/dev/null 2>&1";
      for (int i = 0; i < 50 && pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; ++i) {
        if (std::system(check.c_str()) == 0) {
          display_ = display;
          return;
        }
        ::usleep(100000);
      }
      Stop();
    }
  }
  ~Xvfb() { Stop(); }
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;
  std::string Display() const { return display_; }

 private:
  void Stop() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
    display_.clear();
  }

  pid_t pid_ = -1;
  std::string display_;
};

long ProcessStatusKb(pid_t pid, const char* key) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(line.find(':') + 1));
  return -1;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

bool MainWindowShown() {
  FILE* p = ::popen("xdotool search --onlyvisible --name 'V3\\.0\\.3' 2>/dev/null", "r");
  if (!p) return false;
  char buf[64];
  bool found = std::fgets(buf, sizeof buf, p) != nullptr;
  ::pclose(p);
  return found;
}

// Process start until the main window is shown; a negative value when it is not shown within a minute
// or the program ends first. peakKb is the process's peak memory once the window is shown.
double TimedStart(const std::string& exe, long& peakKb) {
  std::fflush(nullptr);
  auto t0 = Clock::now();
  pid_t pid = ::fork();
  if (pid == 0) {
    ::execl(exe.c_str(), "herbref", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  if (pid < 0) return -1;
  double ms = -1;
  while (Ms(t0, Clock::now()) < 60000) {
    if (::waitpid(pid, nullptr, WNOHANG) == pid) return -1;
    if (MainWindowShown()) {
      ms = Ms(t0, Clock::now());
      peakKb = ProcessStatusKb(pid, "VmHWM");
      break;
    }
    ::usleep(2000);
  }
  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);
  return ms;
}

// Scrolls the tree until the node's row lies inside the view.
void ScrollIntoView(TTreeNode* node) {
  auto* view = qobject_cast<QAbstractItemView*>(Form1->TreeView1->Widget());
  for (int i = 0; i < 10; ++i) {
    TRect r = Form1->TreeView1->NodeRect(node);
    int height = view->viewport()->height();
    if (r.Bottom <= r.Top || (r.Top >= 0 && r.Bottom <= height)) return;
    int step = r.Top - height / 2;
    if (view->verticalScrollMode() == QAbstractItemView::ScrollPerItem) step /= r.Bottom - r.Top;
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() + step);
    QApplication::processEvents();
  }
}

void Click(TTreeNode* node) {
  TRect r = Form1->TreeView1->NodeRect(node);
  QWidget* viewport = qobject_cast<QAbstractItemView*>(Form1->TreeView1->Widget())->viewport();
  QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(r.Left + 40, (r.Top + r.Bottom) / 2));
}

// A folder with the program and its database.
std::string Install(const std::string& dir, const largedb::Shape& shape) {
  std::filesystem::create_directories(dir);
  auto t0 = Clock::now();
  if (!largedb::WriteInChild(dir + "/QH_XYYJC.mdb", kPassword, shape)) return {};
  std::printf("database: %d categories, %d herbs, %.1f MB file (written in %.0f ms)\n", shape.categories,
              shape.Herbs(), static_cast<double>(std::filesystem::file_size(dir + "/QH_XYYJC.mdb")) / (1024 * 1024),
              Ms(t0, Clock::now()));
  std::filesystem::copy_file(HERBREF_EXE, dir + "/herbref", std::filesystem::copy_options::overwrite_existing);
  return dir + "/herbref";
}

}  // namespace

int main(int argc, char** argv) {
  OdbcSandbox sandbox;  // before the first ODBC call
  const largedb::Shape shape = largedb::ShapeFromArgs(argc, argv);
  const std::string dir = sandbox.Folder() + "/app";
  const std::string config = sandbox.Folder() + "/config";
  std::filesystem::create_directories(config + "/herbref");
  std::ofstream(config + "/herbref/database-password") << kPassword << "\n";
  std::filesystem::permissions(config + "/herbref/database-password", std::filesystem::perms::owner_read |
                                                                          std::filesystem::perms::owner_write);
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  const std::string runtime = sandbox.Folder() + "/runtime";
  std::filesystem::create_directories(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  const std::string boxes = sandbox.Folder() + "/boxes.log";
  setenv("VCL_MESSAGEBOX_LOG", boxes.c_str(), 1);  // a message box is logged, not shown

  const std::string exe = Install(dir, shape);
  const std::string emptyExe = Install(sandbox.Folder() + "/empty", largedb::Shape{0});
  if (exe.empty() || emptyExe.empty()) return 1;
  const std::string file = dir + "/QH_XYYJC.mdb";
  const double fileMb = static_cast<double>(std::filesystem::file_size(file)) / (1024 * 1024);

  std::vector<double> cat, tree;
  for (int i = 0; i < kStarts; ++i) {
    auto t0 = Clock::now();
    largedb::ReadWholeFile(file);
    cat.push_back(Ms(t0, Clock::now()));
    t0 = Clock::now();
    largedb::LibmdbScan(file, true);
    tree.push_back(Ms(t0, Clock::now()));
  }
  Summary("reference: reading the whole file", cat);
  Summary("reference: libmdb scan of the tree's columns", tree);

  {
    Xvfb x;
    if (x.Display().empty()) {
      std::fprintf(stderr, "Xvfb did not start\n");
      return 1;
    }
    setenv("DISPLAY", x.Display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    std::vector<double> starts, emptyStarts, peaks, emptyPeaks;
    for (int i = 0; i < kStarts; ++i) {
      for (bool empty : {true, false}) {
        long peak = -1;
        double ms = TimedStart(empty ? emptyExe : exe, peak);
        if (ms < 0) {
          std::fprintf(stderr, "the main window was not shown (start %d)\n", i + 1);
          return 1;
        }
        (empty ? emptyStarts : starts).push_back(ms);
        (empty ? emptyPeaks : peaks).push_back(peak / 1024.0);
      }
    }
    Summary("process start -> window shown, no rows (Xvfb)", emptyStarts);
    Summary("process start -> window shown, full tree (Xvfb)", starts);
    double cost = Median(starts) - Median(emptyStarts);
    std::printf("the tree's cost: %.1f ms = %.2f x the libmdb scan of the tree's columns\n", cost,
                cost / Median(tree));
    std::printf("peak memory of the program: %.1f MB with no rows, %.1f MB with the tree = the empty window's + "
                "%.2f x the file's %.1f MB\n",
                Median(emptyPeaks), Median(peaks), (Median(peaks) - Median(emptyPeaks)) / fileMb, fileMb);
    unsetenv("DISPLAY");
  }

  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  Application->Initialize();
  Application->SetExeName(win::Utf8ToAnsi(exe));
  auto t0 = Clock::now();
  Application->CreateForm(Form1);
  Form1->Show();
  QApplication::processEvents();
  double build = Ms(t0, Clock::now());
  std::vector<TTreeNode*> categories;
  for (TTreeNode* n = Form1->TreeView1->Items()->GetFirstNode(); n; n = n->GetNextSibling())
    categories.push_back(n);
  if (std::filesystem::exists(boxes) || Form1->Caption().find("V3.0.3") == AnsiString::npos ||
      categories.size() != static_cast<size_t>(shape.categories)) {
    std::fprintf(stderr, "the main window did not start normally\n");
    return 1;
  }
  std::printf("%-44s %8.1f ms   peak %.1f MB\n", "in-process CreateForm + Show (tree build)", build,
              StatusKb("VmHWM") / 1024.0);

  // A different herb each time, spread over the categories (7 and 400 share no factor).
  std::vector<double> replaced, painted;
  TTreeNode* open = nullptr;
  for (int i = 0; i < kClicks; ++i) {
    TTreeNode* category = categories[static_cast<size_t>(i * 7 % shape.categories)];
    TTreeNode* herb = category->Item(i * 13 % largedb::kHerbsPerCategory);
    if (open) open->Collapse(false);
    category->Expand(false);
    open = category;
    QApplication::processEvents();
    ScrollIntoView(herb);
    AnsiString before = Form1->Memo1->Text();
    t0 = Clock::now();
    Click(herb);
    while (Form1->Memo1->Text() == before && Ms(t0, Clock::now()) < 10000) QApplication::processEvents();
    auto t1 = Clock::now();
    QApplication::processEvents();
    auto t2 = Clock::now();
    if (Form1->Memo1->Text().find(herb->Text()) == AnsiString::npos) {
      std::fprintf(stderr, "click %d did not show the herb\n", i + 1);
      return 1;
    }
    replaced.push_back(Ms(t0, t1));
    painted.push_back(Ms(t0, t2));
  }
  Summary("click -> details text replaced", replaced);
  Summary("click -> replaced and pending events done", painted);
  std::printf("peak memory of the in-process part: %.1f MB (now %.1f MB)\n", StatusKb("VmHWM") / 1024.0,
              StatusKb("VmRSS") / 1024.0);

  delete Form1;
  Form1 = nullptr;
  Application->DestroyComponents();
  return 0;
}
