// Private to src/io: libf2c's types and the I/O entry points it does not
// declare. f2c.h defines min, max and abs as macros; they are removed here so
// that they never reach C++ code, and no header outside src/io includes this.
#ifndef TABFIT_IO_F2C_API_H
#define TABFIT_IO_F2C_API_H

extern "C" {
#include <f2c.h>
#undef min
#undef max
#undef abs
#undef dabs
#undef dmin
#undef dmax
#undef bit_test
#undef bit_clear
#undef bit_set

integer s_wsfe(cilist*);
integer do_fio(ftnint*, char*, ftnlen);
integer e_wsfe(void);
integer s_wsle(cilist*);
integer do_lio(ftnint*, ftnint*, char*, ftnlen);
integer e_wsle(void);
integer s_rsfe(cilist*);
integer e_rsfe(void);
integer s_rsle(cilist*);
integer e_rsle(void);
integer s_wsfi(icilist*);
integer e_wsfi(void);
integer s_rsli(icilist*);
integer e_rsli(void);
void f_exit(void);

// The next character of the record an internal read takes; after do_lio it
// tells where the value read ended.
extern char* f__icptr;

// The values a list-directed read still has to hand out of a repeat count
// r*c before it reads input again (0: none).
extern int f__lcount;
}

namespace tabfit::io::f2c {

constexpr ftnint kInteger = 3;  // list-directed type codes
constexpr ftnint kDouble = 5;
constexpr ftnint kChar = 9;
constexpr ftnint kStdin = 5;  // Fortran units
constexpr ftnint kStdout = 6;

// The control block of one sequential statement on unit (format null for
// list-directed). Errors and the end of file are returned as codes, never
// reported by libf2c itself, which would abort.
inline cilist control(ftnint unit, const char* format) {
  cilist c{};
  c.cierr = 1;
  c.ciunit = unit;
  c.ciend = 1;
  c.cifmt = const_cast<char*>(format);
  c.cirec = 0;
  return c;
}

}  // namespace tabfit::io::f2c

#endif
