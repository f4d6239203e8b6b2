// mdbwrite SOURCE.txt OUT.mdb        writes the database that the source file describes
// mdbwrite --print-password SOURCE.txt  prints the source file's database password
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "MdbWriter.h"
#include "SourceFile.h"

int main(int argc, char** argv) {
  try {
    if (argc == 3 && std::strcmp(argv[1], "--print-password") == 0) {
      mdbw::Database db = mdbw::ReadSourceFile(argv[2]);
      std::printf("%s\n", db.password.c_str());
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (argc == 3 && argv[1][0] != '-') {
      mdbw::WriteMdb(argv[2], mdbw::ReadSourceFile(argv[1]));
      return 0;
    }
    std::fprintf(stderr,
                 "usage: mdbwrite SOURCE.txt OUT.mdb\n"
                 "       mdbwrite --print-password SOURCE.txt\n");
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mdbwrite: %s\n", e.what());
    return 1;
  }
}
