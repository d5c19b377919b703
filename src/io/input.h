// The script side of the record layer: statement lines, list-directed matrices
// and vectors, and the conversion of a word into a number, all read by libf2c.
//
// The input reaches libf2c through a filter that treats a CR just before a LF
// as part of the line end, supplies a final newline where the input lacks one,
// so that the last line of a script is read like any other, and drops a UTF-8
// byte-order mark at the very start. It counts the lines it hands over, and a
// read that fails (a directory, an I/O error) ends the input there with the
// error kept: it is never taken for the end of the script.
#ifndef TABFIT_IO_INPUT_H
#define TABFIT_IO_INPUT_H

#include <string>

namespace tabfit::io {

constexpr int kLineLength = 128;  // a statement line, blank-padded

enum class ReadStatus { ok, end, bad };

struct ListRead {
  ReadStatus status;  // ok when all n values were read
  int count;          // values read before the end of input or a bad value
  int line;           // bad: the line that holds the bad value
  std::string word;   // bad: the bad value as typed (up to the next separator)
};

// Puts the filter between file descriptor fd and libf2c; must run before any
// other call of this layer reads or writes.
void attach_input(int fd);
inline void attach_standard_input() { attach_input(0); }

// Line ends read so far: the number of the line last read to its end.
int lines_read();

// The errno of a read of the input that failed (0: none).
int read_error();

// Reads the next line under "(a128)". ReadStatus::end at the end of input.
ReadStatus read_line(char (&line)[kLineLength]);

// One list-directed read of n values (over as many lines as they take; the rest
// of the last line is skipped). With n = 0 one line is consumed. A value whose
// characters do not end at a separator (blank, tab, comma, slash or the line
// end), such as 20.5.5 or 2x, is a bad value, not the number its first
// characters make.
ListRead read_reals(double* v, int n);
ListRead read_ints(int* v, int n);

// Internal list-directed read of one item from a field of len characters;
// false, as for a matrix, when the value does not end at a separator (5x).
bool read_int_field(const char* field, int len, int& v);
bool read_real_field(const char* field, int len, double& v);

namespace testing {
// Replaces what standard input delivers from now on by text (tests only).
void set_input(const std::string& text);
}  // namespace testing

}  // namespace tabfit::io

#endif
