#pragma once
// What the parts of the stand-in DOS share: the call being served, the error and
// critical-error paths, and the Ctrl-C check. Only the dos*.cpp files include this.
#include <cstdint>

#include "platform/dos.h"

namespace platform::dos_detail {

struct DosCall {
  Machine& m;
  Dos& dos;
  Regs& r;                // the registers the function reads and answers in
  Regs entry;             // the caller's registers as they came in
  uint16_t frameTop = 0;  // top of the stack frame while inside DOS; 0 when not entered
};

using DosFunction = void (*)(DosCall&);

uint8_t inDos(const Machine& m);
void setInDos(Machine& m, uint8_t value);
uint8_t critErr(const Machine& m);
void setCritErr(Machine& m, uint8_t value);

void succeed(DosCall& call);
// Carry set, AX := code, and the extended error recorded.
void failWith(DosCall& call, uint16_t code);

struct CriticalError {
  uint8_t code;   // kCrit...
  uint8_t drive;  // AL for disk errors
  bool write;     // AH bit 0
  bool device;    // AH bit 7: not a disk (the printer)
};

// Raises INT 24h for the failure; true when the handler answered retry. On any other answer
// the caller fails the function.
bool askRetry(DosCall& call, const CriticalError& error);

// Consumes a waiting Ctrl-C from the keyboard service and raises INT 23h; true when one was
// there.
bool checkCtrlC(DosCall& call);
// Raises INT 23h from inside DOS (InDOS lowered around it, the frame written anew afterwards,
// as DOS restarts the function).
void raiseCtrlC(DosCall& call);

// The functions, by group.
void consoleInputEcho(DosCall&);  // 01h
void consoleOutput(DosCall&);     // 02h
void printerOutput(DosCall&);     // 05h
void directConsole(DosCall&);     // 06h
void consoleInputRaw(DosCall&);   // 07h
void consoleInput(DosCall&);      // 08h
void stringOutput(DosCall&);      // 09h
void bufferedInput(DosCall&);     // 0Ah
void inputStatus(DosCall&);       // 0Bh
void createFile(DosCall&);        // 3Ch
void openFile(DosCall&);          // 3Dh
void closeFile(DosCall&);         // 3Eh
void readFile(DosCall&);          // 3Fh
void writeFile(DosCall&);         // 40h
void deleteFile(DosCall&);        // 41h
void seekFile(DosCall&);          // 42h
void fileAttributes(DosCall&);    // 43h
void deviceControl(DosCall&);     // 44h
void renameFile(DosCall&);        // 56h
void createUniqueFile(DosCall&);  // 5Ah

// Writes bytes to the output sink.
void writeOutput(Dos& dos, const char* bytes, size_t n);
// Sends one byte to the printer, raising INT 24h on failure; false when it was not printed.
bool printByte(DosCall& call, uint8_t byte);
// Closes every host descriptor the Dos holds.
void closeAll(Dos& dos);

}  // namespace platform::dos_detail
