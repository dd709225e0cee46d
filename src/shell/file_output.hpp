// Writing a text file that must arrive whole: every failure, and every
// short write (a full disk), removes the file and stops the program with
// its error number.
#pragma once
#include <stdint.h>

#include "platform/files.hpp"

namespace kvx {

class OutputFile {
  public:
    // Creates (or empties) the file name in the current directory.
    explicit OutputFile(const char* name);
    void put(const char* text, unsigned n);
    void put(const char* text);
    void put(char c) { put(&c, 1); }
    void line_end() { put("\r\n", 2); }
    // Writes what is buffered; the file stays open.
    void flush();
    // Writes what is buffered and closes the file.
    void close();

  private:
    const char* name_;
    platform::Handle handle_ = 0;
    uint16_t used_ = 0;
    char buffer_[128];
};

} // namespace kvx
