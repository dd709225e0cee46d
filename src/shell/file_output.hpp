// Writing a file that must arrive whole: it is written under a scratch
// name beside it and takes the file's place only when complete, so that a
// failure at any step leaves the old file as it was (or no file where
// there was none). Every failure stops the program with its error number.
#pragma once
#include <stdint.h>

#include "platform/files.hpp"

namespace kvx {

// A plain 8.3 name in the current directory with another extension
// ("LastDir.dat" -> "LastDir.$$$"); out holds 13 bytes.
void sibling_name(char* out, const char* name, const char* extension);

// Puts the closed, complete file scratch in name's place; the old file
// steps aside under backup until then, and comes back when the last step
// fails. 0 or the DOS error of the step that failed (scratch then stays).
[[nodiscard]] uint16_t replace_file(const char* scratch, const char* name, const char* backup);

class OutputFile {
  public:
    // Creates the scratch file beside name in the current directory.
    explicit OutputFile(const char* name);
    void put(const char* text, unsigned n);
    void put(const char* text);
    void put(char c) { put(&c, 1); }
    void line_end() { put("\r\n", 2); }
    // Writes what is buffered; the file stays open.
    void flush();
    // Writes what is buffered, closes the file and puts it in place.
    void close();

  private:
    [[noreturn]] void stop(uint16_t dos_code, const char* what);
    bool write_in_place();
    bool exists_ = false;   // name_ was there when the file was started
    bool flushed_ = false;  // a part has gone to the scratch file
    bool closing_ = false;  // the last flush
    bool in_place_ = false; // written over the old file instead
    const char* name_;
    char scratch_[13];
    char backup_[13];
    platform::Handle handle_ = 0;
    uint16_t used_ = 0;
    char buffer_[128];
};

} // namespace kvx
