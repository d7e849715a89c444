#pragma once
// Follows the bytes the pane hands to libvterm (0.1.4, UTF-8 mode, state layer) closely enough
// to say when printable ASCII, CR and LF would be handled as plain text: each printable byte one
// narrow character with the current pen, the cursor moving as on a plain screen. The pane writes
// such text into its grid itself and leaves libvterm to everything else.
//
// Invariants:
// - write() is given exactly the bytes of one vterm_input_write call, in order; what libvterm
//   keeps across calls (its parser state, the partial UTF-8 character each of its decoders
//   holds) is kept here the same way, and what it does not (a run of text never continues into
//   the next call) is not.
// - The parser states mirror libvterm's: ground, escape, control sequence (leader, parameters,
//   intermediates), and the OSC/DCS string with an escape inside it.
// - libvterm decodes text with one of five decoders: the one of the character set shifted into
//   GL (G0-G3) when the text starts with an ASCII byte, its own UTF-8 decoder when it starts with
//   a high byte. Each UTF-8 decoder keeps the bytes still owed by a character it has begun; they
//   are counted here per decoder.
// - The modes plain text depends on change only through the sequences libvterm reads for them:
//   SM/RM 4 and 20 (first parameter only, as libvterm), DECSET/DECRST 6, 7 and 69, DECSTBM, the
//   designations and shifts of G0-G3, DECDHL/DECDWL, and a hard reset, which restores them all.
//   Every other sequence leaves them alone. A single shift (SS2, SS3) leaves libvterm's state
//   unknown here: plain text is then never claimed safe until a hard reset.
// - libvterm 0.1.4 does not bound the parameters of a control sequence: a 17th overwrites its
//   parser's callbacks. step() refuses the separator that would begin one and the parameter
//   bytes after it (the sequence keeps its first 16 parameters, as terminals drop the excess);
//   the caller must not hand a refused byte to libvterm.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace host {

class PlainTextTracker {
 public:
  explicit PlainTextTracker(int rows) : rows_(rows) {}

  // The bytes of one vterm_input_write call, whole or byte by byte (step, then endWrite).
  // write() takes only bytes step() would not refuse.
  void write(std::string_view bytes);
  // False: the byte must not reach libvterm (an excess parameter).
  bool step(unsigned char c);
  void endWrite() { textDecoder_ = -1; }
  // libvterm was given the new size (scroll regions are clamped to it as libvterm does).
  void resize(int rows);

  // A DECRC was read since the last call: libvterm puts the cursor back where it was saved,
  // which a resize since may have left off the screen.
  bool takeCursorRestore() { return std::exchange(cursorRestored_, false); }
  // A control sequence libvterm ignores that leaves its parameter array as it is now. libvterm
  // reads parameters past a sequence's own in some (an SGR ending in 38 or 48): what the pane
  // sends it on its own is followed by this, so such reads find what they would have found.
  std::string parameterArray() const;
  // The scroll region holds no row (libvterm keeps its top across a resize that leaves it at
  // or below the bottom, and then scrolls outside its own line table).
  bool scrollRegionEmpty() const;

  // A printable ASCII byte, CR or LF fed now would be handled as plain text: the parser is in
  // its ground state, its state is known, no mode changes how text is placed (insert, newline,
  // origin, no autowrap, left/right margins, a scroll region that is not the whole screen, a
  // line that may be double width or height), and the character set in GL decodes ASCII as
  // itself without owing UTF-8 bytes.
  bool plainTextSafe() const;
  // The parser is between sequences (text may still owe UTF-8 bytes).
  bool inGround() const { return state_ == ParserState::ground; }
  // c would end a REP (repeat the last character) here.
  bool endsRepeat(unsigned char c) const {
    return c == 'b' && leaderCount_ == 0 &&
           (state_ == ParserState::csiLeader || state_ == ParserState::csiArgs ||
            (state_ == ParserState::csiIntermediate && intermediateCount_ == 0));
  }
  // An ESC was read inside an OSC or DCS string (it may begin the terminator).
  bool inStringEscape() const { return state_ == ParserState::escapeInString; }
  // A run of text is in progress in this call (the next printable byte continues it).
  bool inText() const { return textDecoder_ >= 0; }
  // A double-width or double-height line may exist (the pane asks libvterm and clears this
  // when none does).
  bool mayHaveDoubleLines() const { return mayHaveDoubleLines_; }
  void clearDoubleLines() { mayHaveDoubleLines_ = false; }
  // The decoder a printable byte would reach now decodes UTF-8: it continues into any high
  // bytes that follow it in the same call (a combining mark joins the character before it).
  bool textGoesOnInUtf8() const;
  // The same, right after a CR or LF (a new run of text).
  bool newTextInUtf8() const { return encoding_[glSet_] == Encoding::utf8; }

 private:
  enum class ParserState : uint8_t {
    ground,
    escape,
    csiLeader,
    csiArgs,
    csiIntermediate,
    string,
    escapeInString,
  };
  enum class Encoding : uint8_t { utf8, usAscii, table };

  static constexpr int kUtf8Decoder = 4;  // libvterm's own, for text starting with a high byte
  static constexpr int kMaxArgs = 16;     // libvterm's CSI_ARGS_MAX
  static constexpr int kMaxIntermediates = 15;
  static constexpr long kArgMissing = -1;

  void stepText(unsigned char c);
  void stepUtf8(int decoder, unsigned char c);
  void control(unsigned char c);
  void escapeSequence(unsigned char final);
  void controlSequence(unsigned char final);
  void setMode(long mode, bool on);
  void setDecMode(long mode, bool on);
  void setScrollRegion();
  void hardReset();
  bool scrollRegionFull() const;

  int rows_;
  ParserState state_ = ParserState::ground;
  bool unknown_ = false;

  // The sequence being read.
  int leaderCount_ = 0;
  unsigned char leader_ = 0;
  int intermediateCount_ = 0;
  unsigned char intermediate_ = 0;
  std::array<long, kMaxArgs> args_ = {};
  int argCount_ = 0;  // index of the parameter being read while reading them, then the count
  bool droppingArgs_ = false;
  bool cursorRestored_ = false;  // the parameters past libvterm's last are being refused

  // Text decoding: decoders 0-3 are those of G0-G3, kUtf8Decoder libvterm's own.
  std::array<Encoding, 4> encoding_ = {Encoding::utf8, Encoding::utf8, Encoding::utf8,
                                       Encoding::utf8};
  std::array<int, 5> owed_ = {};  // UTF-8 bytes still owed by each decoder's character
  int glSet_ = 0;
  int textDecoder_ = -1;  // the decoder of the run of text in progress in this call, or -1

  // Modes.
  bool insert_ = false;
  bool newline_ = false;
  bool origin_ = false;
  bool autowrap_ = true;
  bool leftRightMargins_ = false;
  int scrollTop_ = 0;
  int scrollBottom_ = -1;  // -1: the last row, as libvterm keeps it
  bool mayHaveDoubleLines_ = false;
};

}  // namespace host
