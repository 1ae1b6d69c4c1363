// Sections: sheet to workbook (numbers, dates) | workbook to sheet (classification, numbers, dates)
#include "interchange/NvXlsxFormat.h"

#include <cctype>
#include <vector>

#include "platform/Format.h"

namespace nv {

namespace {

// The cast is needed because tolower is undefined for negative values, which the bytes of
// non-ASCII UTF-8 text give where char is signed.
inline char Lower(char C) { return static_cast<char>(std::tolower(static_cast<unsigned char>(C))); }
inline bool IsAlpha(char C) { return std::isalpha(static_cast<unsigned char>(C)) != 0; }

// Splits at ";" outside quotes (both quote kinds when SingleQuotes) and brackets.
std::vector<std::string> Sections(std::string_view S, bool SingleQuotes, bool Backslash) {
  // Starting with one empty section means that callers can read element 0 even for empty input. A
  // trailing separator adds an empty section: "0.00;" gives two.
  std::vector<std::string> R(1);
  char Quote = 0;
  bool Bracket = false;
  for (size_t i = 0; i < S.size(); ++i) {
    char C = S[i];
    if (Quote) {
      if (C == Quote) Quote = 0;
    } else if (Bracket) {
      if (C == ']') Bracket = false;
    } else if (C == '"' || (SingleQuotes && C == '\'')) {
      // Quotes, brackets and backslashes stay in the section's text, because the section is taken
      // apart again later and needs them to tell literal text from specifiers.
      Quote = C;
    } else if (Backslash && C == '\\' && i + 1 < S.size()) {
      // The backslash and the character after it are copied as a pair, so an escaped semicolon
      // does not split and an escaped quote does not open quoted text.
      R.back() += C;
      C = S[++i];
    } else if (!SingleQuotes && C == '[') {
      // Brackets are followed for workbook formats alone; in the sheet's language a bracket is
      // ordinary text and must not hide a semicolon.
      Bracket = true;
    } else if (C == ';') {
      R.emplace_back();
      continue;
    }
    R.back() += C;
  }
  return R;
}

// Appends the letters gathered in Run to Out in double quotes, if there are any, and empties Run.
void FlushQuoted(std::string& Out, std::string& Run) {
  if (Run.empty()) return;
  Out += '"';
  Out += Run;
  Out += '"';
  Run.clear();
}

// Literal text in a workbook format: characters that stand for themselves as they are, others quoted.
void XlsxLiteral(std::string& Out, std::string_view Text, bool InDate = false) {
  // In a date format points and commas are plain text too; in a number format they would be the decimal
  // point and grouping.
  const std::string_view Plain = InDate ? "$-+/():!^&'~{}<>= .," : "$-+/():!^&'~{}<>= ";
  // Neighbouring characters that need quoting are gathered here so that they share one pair of
  // quotes: the text " kg" becomes a plain space followed by "kg" in quotes.
  std::string Run;
  auto Flush = [&] { FlushQuoted(Out, Run); };
  for (char C : Text) {
    if (C == '"') {
      Flush();
      // A double quote cannot stand inside double-quoted text, so the run is closed first and the
      // quote is escaped with a backslash.
      Out += "\\\"";
    } else if (Plain.find(C) != std::string_view::npos) {
      Flush();
      Out += C;
    } else {
      Run += C;
    }
  }
  Flush();
}

// Literal text in the sheet's languages: letters and the characters with a meaning quoted. A colon or slash
// stays plain where the settings' separator is that character anyway.
void SheetLiteral(std::string& Out, std::string_view Text) {
  // The result depends on the settings in force at the time of the call: with '.' as the date
  // separator a literal slash is quoted, since an unquoted one would be shown as a point.
  const TFormatSettings& Fs = FormatSettings();
  std::string Run;
  auto Flush = [&] { FlushQuoted(Out, Run); };
  for (char C : Text) {
    if (C == '"') {
      Flush();
      // The sheet's language has two kinds of quotes in place of an escape, so a double quote goes
      // inside single ones. A single quote takes the other way and joins the double-quoted run.
      Out += "'\"'";
    } else if (IsAlpha(C) || (C == '/' && Fs.DateSeparator != '/') || (C == ':' && Fs.TimeSeparator != ':') || C == '\'' || C == '0' || C == '#' || C == '.' || C == ',' ||
               C == ';' || C == '%') {
      Run += C;
    } else {
      Flush();
      Out += C;
    }
  }
  Flush();
}

// One section of the FormatFloat language, taken apart.
struct TNumberSection {
  std::string Prefix, Suffix;  // literal text before the first and after the last placeholder
  std::string Integer;         // the placeholders left of the point, commas removed
  std::string Decimals;        // right of the point
  bool Point = false, Grouping = false;
  std::string Exponent;        // "E+00" and the like
};

// Walks the section once, with Stage moving forward only. For $#,##0.00 x it finds the prefix "$",
// the integer part "###0" with Grouping set, the decimals "00" and the suffix " x". It returns
// false for a placeholder after the exponent or the suffix has begun, and for a point after the
// decimals have begun, since the struct has no place for either.
bool ParseSheetNumber(std::string_view S, TNumberSection& N) {
  int Stage = 0;  // 0 prefix, 1 integer, 2 decimals, 3 exponent, 4 suffix
  for (size_t i = 0; i < S.size(); ++i) {
    char C = S[i];
    if (C == '"' || C == '\'') {
      size_t End = S.find(C, i + 1);
      // A quote that is never closed runs to the end of the section.
      if (End == std::string_view::npos) End = S.size();
      std::string Text(S.substr(i + 1, End - i - 1));
      if (Stage == 0) N.Prefix += Text;
      else Stage = 4, N.Suffix += Text;
      i = End;
      continue;
    }
    if (C == '0' || C == '#') {
      if (Stage == 0 || Stage == 1) Stage = 1, N.Integer += C;
      else if (Stage == 2) N.Decimals += C;
      else return false;
      continue;
    }
    if (C == '.' && Stage <= 1) {
      if (N.Point) return false;
      N.Point = true;
      Stage = 2;
      continue;
    }
    if (C == '.') return false;
    if (C == ',' && Stage == 1) {
      N.Grouping = true;
      continue;
    }
    // An E counts as an exponent when a sign and a zero follow it; otherwise it drops through to
    // the literal text below.
    if ((C == 'E' || C == 'e') && (Stage == 1 || Stage == 2) && i + 2 < S.size() && (S[i + 1] == '+' || S[i + 1] == '-') &&
        S[i + 2] == '0') {
      N.Exponent = std::string("E") + S[i + 1];
      i += 2;
      while (i < S.size() && S[i] == '0') N.Exponent += '0', ++i;
      // The inner loop stops one past the last zero, and the for loop adds one more; without this
      // step the character after the exponent would be lost.
      --i;
      Stage = 3;
      continue;
    }
    if (Stage == 0) N.Prefix += C;
    else Stage = 4, N.Suffix += C;
  }
  return true;
}

std::string XlsxNumberSection(const TNumberSection& N) {
  std::string Out;
  XlsxLiteral(Out, N.Prefix);
  std::string Int = N.Integer;
  // Pads to at least four placeholders so that a comma fits before the last three: "0" becomes
  // "###0" and then "#,##0". One comma is enough for a workbook to group all thousands.
  if (N.Grouping) {
    while (Int.size() < 4) Int.insert(Int.begin(), '#');
    Int.insert(Int.size() - 3, 1, ',');
  }
  Out += Int;
  if (N.Point) Out += '.' + N.Decimals;
  Out += N.Exponent;
  XlsxLiteral(Out, N.Suffix);
  return Out;
}

}  // namespace

bool NvNumberFormatToXlsx(std::string_view Format, std::string& Xlsx) {
  // The empty format is the sheet's general display; NvXlsxFormatToNumber maps General back to it.
  if (Format.empty()) {
    Xlsx = "General";
    return true;
  }
  std::vector<std::string> Parts = Sections(Format, true, false);
  if (Parts.size() > 3) Parts.resize(3);  // the language reads three sections at most
  // All sections are parsed before Xlsx is first assigned, so a format that is refused leaves the
  // caller's string as it was.
  std::vector<TNumberSection> N(Parts.size());
  for (size_t i = 0; i < Parts.size(); ++i)
    if (!Parts[i].empty() && !ParseSheetNumber(Parts[i], N[i])) return false;
  if (Parts[0].empty()) return false;
  std::string First = XlsxNumberSection(N[0]);
  Xlsx = First;
  if (Parts.size() >= 2) {
    // An empty negative section means the first with a minus; a workbook would show nothing.
    Xlsx += ';';
    Xlsx += Parts[1].empty() ? "-" + First : XlsxNumberSection(N[1]);
  }
  if (Parts.size() >= 3) {
    Xlsx += ';';
    // An empty zero section also falls back to the first one, so "0.00;;" becomes
    // "0.00;-0.00;0.00".
    Xlsx += Parts[2].empty() ? First : XlsxNumberSection(N[2]);
  }
  return true;
}

namespace {

bool DateToXlsx(std::string_view F, std::string& Out, int Depth);

// The kinds of the specifiers around token k, literal text ('L') skipped; 0 at either end.
template <class T>
char PrevKind(const std::vector<T>& Tokens, size_t k) {
  // The test comes before the decrement, so a start at token 0 ends the loop without reading
  // before the vector.
  while (k-- > 0)
    if (Tokens[k].Kind != 'L') return Tokens[k].Kind;
  return 0;
}
// A template because both directions use it: TDateToken and TXlsxToken share nothing but the Kind
// and Text members.
template <class T>
char NextKind(const std::vector<T>& Tokens, size_t k) {
  for (++k; k < Tokens.size(); ++k)
    if (Tokens[k].Kind != 'L') return Tokens[k].Kind;
  return 0;
}

// The date and time specifiers of the sheet's language, as tokens.
struct TDateToken {
  char Kind;     // 'd' 'm' 'y' 'h' 'n' 's' 'z' 'a' (am/pm), 'L' literal
  int Count;
  std::string Text;
};

// Works in two passes, first cutting the format into tokens and then writing them, because the
// meaning of m and n depends on the specifiers on both sides. Out is appended to at the very end,
// so a refusal at any point leaves it unchanged.
bool DateToXlsx(std::string_view F, std::string& Out, int Depth) {
  // The settings' own formats are translated by a nested call and could themselves contain c, t or
  // ddddd; the limit ends a format that refers to itself.
  if (Depth > 3) return false;
  const TFormatSettings& Fs = FormatSettings();
  std::vector<TDateToken> T;
  auto Literal = [&](std::string_view S) {
    if (!T.empty() && T.back().Kind == 'L') T.back().Text += S;
    else T.push_back({'L', 0, std::string(S)});
  };
  for (size_t i = 0; i < F.size();) {
    char C = F[i], L = Lower(C);
    if (C == '"' || C == '\'') {
      size_t End = F.find(C, i + 1);
      if (End == std::string_view::npos) End = F.size();
      Literal(F.substr(i + 1, End - i - 1));
      i = End + 1;
      continue;
    }
    auto Starts = [&](std::string_view W) {
      if (i + W.size() > F.size()) return false;
      for (size_t k = 0; k < W.size(); ++k)
        if (Lower(F[i + k]) != W[k]) return false;
      return true;
    };
    // Has to come before the single letters, or the m in "am/pm" would be taken for a month.
    if (Starts("am/pm") || Starts("a/p")) {
      size_t N = Starts("a/p") ? 3 : 5;
      T.push_back({'a', 0, std::string(F.substr(i, N))});  // in the letter case written
      i += N;
      continue;
    }
    if (Starts("ampm")) {
      // A workbook has no such specifier, so the usual marker is written instead.
      T.push_back({'a', 0, "AM/PM"});
      i += 4;
      continue;
    }
    if (L == 'd' || L == 'm' || L == 'y' || L == 'h' || L == 'n' || L == 's' || L == 'z' || L == 't' || L == 'c') {
      int N = 0;
      while (i < F.size() && Lower(F[i]) == L) ++N, ++i;
      std::string Sub;
      // These specifiers stand for formats held in the settings (ddddd the short date, dddddd the
      // long one, t and tt the times, c date and time), so their current text is translated in
      // place.
      if (L == 'c' || (L == 'd' && N >= 5) || L == 't') {
        std::string_view Source;
        if (L == 'c') {
          std::string Both = Fs.ShortDateFormat + " " + Fs.LongTimeFormat;
          if (!DateToXlsx(Both, Sub, Depth + 1)) return false;
        } else {
          Source = L == 'd' ? (N == 5 ? Fs.ShortDateFormat : Fs.LongDateFormat)
                            : (N == 1 ? Fs.ShortTimeFormat : Fs.LongTimeFormat);
          if ((L == 'd' && N > 6) || (L == 't' && N > 2) || !DateToXlsx(Source, Sub, Depth + 1)) return false;
        }
        // The kind X keeps the second pass from sending this text through XlsxLiteral, which would
        // put its date letters in quotes.
        T.push_back({'X', 0, Sub});  // already translated
        continue;
      }
      T.push_back({L, N, ""});
      continue;
    }
    if (C == '/') {
      // Slash and colon stand for the separators of the settings and are fixed as literal
      // characters here: with '.' as the date separator "dd/mm" becomes "dd.mm".
      Literal(std::string_view(&Fs.DateSeparator, 1));
    } else if (C == ':') {
      Literal(std::string_view(&Fs.TimeSeparator, 1));
    } else {
      Literal(F.substr(i, 1));
    }
    ++i;
  }
  auto Prev = [&](size_t k) { return PrevKind(T, k); };
  auto Next = [&](size_t k) { return NextKind(T, k); };
  std::string R;
  for (size_t k = 0; k < T.size(); ++k) {
    const TDateToken& Tk = T[k];
    switch (Tk.Kind) {
      case 'L': XlsxLiteral(R, Tk.Text, true); break;
      case 'X': R += Tk.Text; break;
      case 'a': R += Tk.Text; break;
      case 'd':
        if (Tk.Count > 4) return false;
        R += std::string(static_cast<size_t>(Tk.Count), 'd');
        break;
      case 'y':
        if (Tk.Count != 2 && Tk.Count != 4) return false;
        R += std::string(static_cast<size_t>(Tk.Count), 'y');
        break;
      case 'h':
        if (Tk.Count > 2) return false;
        R += std::string(static_cast<size_t>(Tk.Count), 'h');
        break;
      case 's':
        if (Tk.Count > 2) return false;
        R += std::string(static_cast<size_t>(Tk.Count), 's');
        break;
      case 'm': {
        // After an hour the sheet's m means minutes, as it does in a workbook, so "h:mm" passes
        // unchanged. Literal text between the two does not matter.
        bool Minutes = Prev(k) == 'h';
        if (Minutes) {
          if (Tk.Count > 2) return false;
        } else if (Tk.Count > 4 || (Tk.Count <= 2 && Next(k) == 's')) {
          return false;  // a workbook reads m before seconds as minutes
        }
        R += std::string(static_cast<size_t>(Tk.Count), 'm');
        break;
      }
      case 'n':
        if (Tk.Count > 2 || (Prev(k) != 'h' && Next(k) != 's')) return false;  // else a workbook reads a month
        // A workbook has no n and tells minutes from months by their neighbours: "hh:nn" becomes
        // "hh:mm", while "nn" alone is refused.
        R += std::string(static_cast<size_t>(Tk.Count), 'm');
        break;
      case 'z':
        // A workbook writes milliseconds as decimals of the seconds, so the output so far must end
        // in "s.": "ss.zzz" becomes "ss.000", and z anywhere else is refused.
        if ((Tk.Count != 1 && Tk.Count != 3) || R.size() < 2 || R.back() != '.' || R[R.size() - 2] != 's') return false;
        R += "000";
        break;
      default: return false;
    }
  }
  Out += R;
  return true;
}

}  // namespace

bool NvDateFormatToXlsx(std::string_view Format, bool HasTime, std::string& Xlsx) {
  const TFormatSettings& Fs = FormatSettings();
  std::string Source = Format.empty() ? (HasTime ? Fs.ShortDateFormat + " " + Fs.LongTimeFormat : Fs.ShortDateFormat)
                                      : std::string(Format);
  std::string R;
  // Translated into a local string first, so Xlsx keeps its value when the format is refused or
  // comes out empty.
  if (!DateToXlsx(Source, R, 0) || R.empty()) return false;
  Xlsx = R;
  return true;
}

// An empty result means that the id is not in this table. It cannot be confused with id 0, whose
// General is spelled out.
std::string NvBuiltInXlsxFormat(int Id) {
  switch (Id) {
    case 0: return "General";
    case 1: return "0";
    case 2: return "0.00";
    case 3: return "#,##0";
    case 4: return "#,##0.00";
    case 9: return "0%";
    case 10: return "0.00%";
    case 11: return "0.00E+00";
    case 12: return "# ?/?";
    case 13: return "# ?\?/??";
    case 14: return "mm-dd-yy";
    case 15: return "d-mmm-yy";
    case 16: return "d-mmm";
    case 17: return "mmm-yy";
    case 18: return "h:mm AM/PM";
    case 19: return "h:mm:ss AM/PM";
    case 20: return "h:mm";
    case 21: return "h:mm:ss";
    case 22: return "m/d/yy h:mm";
    case 37: return "#,##0 ;(#,##0)";
    case 38: return "#,##0 ;[Red](#,##0)";
    case 39: return "#,##0.00;(#,##0.00)";
    case 40: return "#,##0.00;[Red](#,##0.00)";
    case 45: return "mm:ss";
    case 46: return "[h]:mm:ss";
    case 47: return "mmss.0";
    case 48: return "##0.0E+0";
    case 49: return "@";
    default: return std::string();
  }
}

namespace {

// A workbook format taken apart: its tokens with literals, colors and currency brackets resolved.
struct TXlsxToken {
  char Kind;  // 'L' literal, 'P' placeholder (0 # ?), '.', ',', 'E' exponent, '%', '@', '/', 'B' elapsed or
              // condition bracket, or a date letter d m y h s, 'a' am/pm, 'G' general
  std::string Text;
};

std::vector<TXlsxToken> XlsxTokens(std::string_view S) {
  std::vector<TXlsxToken> T;
  auto Literal = [&](std::string_view Text) {
    if (!T.empty() && T.back().Kind == 'L') T.back().Text += Text;
    else T.push_back({'L', std::string(Text)});
  };
  for (size_t i = 0; i < S.size();) {
    char C = S[i], L = Lower(C);
    auto Starts = [&](std::string_view W) {
      if (i + W.size() > S.size()) return false;
      for (size_t k = 0; k < W.size(); ++k)
        if (Lower(S[i + k]) != W[k]) return false;
      return true;
    };
    if (C == '"') {
      size_t End = S.find('"', i + 1);
      if (End == std::string_view::npos) End = S.size();
      Literal(S.substr(i + 1, End - i - 1));
      i = End + 1;
    } else if (C == '\\' && i + 1 < S.size()) {
      Literal(S.substr(i + 1, 1));
      i += 2;
    } else if (C == '_' && i + 1 < S.size()) {
      // An underscore leaves a gap as wide as the character after it; one space takes its place
      // and that character is dropped.
      Literal(" ");
      i += 2;
    } else if (C == '*' && i + 1 < S.size()) {
      // An asterisk repeats the next character to fill the cell's width, so the pair leaves no
      // token.
      i += 2;
    } else if (C == '[') {
      size_t End = S.find(']', i);
      if (End == std::string_view::npos) End = S.size();
      std::string_view In = S.substr(i + 1, End - i - 1);
      if (!In.empty() && In[0] == '$') {
        // The currency text ends at the dash before the locale: "[$USD-409]" gives the literal
        // USD, and "[$-409]" an empty one.
        size_t Dash = In.find('-');
        Literal(In.substr(1, Dash == std::string_view::npos ? std::string_view::npos : Dash - 1));
      } else {
        bool Color = !In.empty();
        for (char K : In) Color = Color && (IsAlpha(K) || std::isdigit(static_cast<unsigned char>(K)));
        bool Elapsed = !In.empty() && (Lower(In[0]) == 'h' || Lower(In[0]) == 'm' || Lower(In[0]) == 's');
        if (Elapsed || !Color) T.push_back({'B', std::string(In)});
      }
      i = End + 1;
    } else if (Starts("general")) {
      // Tested before the date letters, because the e in General would otherwise be read as a
      // year.
      T.push_back({'G', ""});
      i += 7;
    } else if (Starts("am/pm")) {
      T.push_back({'a', std::string(S.substr(i, 5))});
      i += 5;
    } else if (Starts("a/p")) {
      T.push_back({'a', std::string(S.substr(i, 3))});
      i += 3;
    } else if (C == '0' || C == '#' || C == '?') {
      // A question mark pads with a space, which the sheet's language cannot do, so it becomes the
      // optional digit #.
      T.push_back({'P', std::string(1, C == '?' ? '#' : C)});
      ++i;
    } else if ((C == 'E' || C == 'e') && i + 1 < S.size() && (S[i + 1] == '+' || S[i + 1] == '-')) {
      // Without a sign after it, an e is left for the date letters below.
      T.push_back({'E', std::string("E") + S[i + 1]});
      i += 2;
    } else if (C == '.' || C == ',' || C == '%' || C == '@' || C == '/') {
      T.push_back({C, std::string(1, C)});
      ++i;
    } else if (L == 'd' || L == 'm' || L == 'y' || L == 'h' || L == 's' || L == 'e') {
      size_t N = 0;
      while (i + N < S.size() && Lower(S[i + N]) == L) ++N;
      // Text repeats the letter in lower case, so its length is the count that NvXlsxFormatToDate
      // works with. The letter e is another way to write the year and is stored as y.
      T.push_back({L == 'e' ? 'y' : L, std::string(N, L == 'e' ? 'y' : L)});
      i += N;
    } else {
      Literal(S.substr(i, 1));
      ++i;
    }
  }
  return T;
}

}  // namespace

bool NvXlsxFormatIsDate(std::string_view Code) {
  // The first section alone decides. Quoted words do not count, since they arrive as literal
  // tokens: 0 "days" is a number format although it contains d, y and s.
  std::vector<std::string> Parts = Sections(Code, false, true);
  for (const TXlsxToken& T : XlsxTokens(Parts[0]))
    if (T.Kind == 'd' || T.Kind == 'm' || T.Kind == 'y' || T.Kind == 'h' || T.Kind == 's' || T.Kind == 'a' ||
        (T.Kind == 'B' && !T.Text.empty() && std::string_view("hms").find(Lower(T.Text[0])) != std::string_view::npos))
      return true;
  return false;
}

bool NvXlsxFormatToNumber(std::string_view Code, std::string& Format) {
  std::vector<std::string> Parts = Sections(Code, false, true);
  if (Parts.size() > 3) Parts.resize(3);  // the text section has no counterpart
  // The translation is built here and copied to Format after the last section, so a refusal midway
  // leaves the caller's string alone.
  std::string R;
  for (size_t p = 0; p < Parts.size(); ++p) {
    std::vector<TXlsxToken> T = XlsxTokens(Parts[p]);
    if (T.empty()) {
      if (p == 0) return false;
      return false;  // an empty section hides its values; the sheet's language has no such section
    }
    if (p) R += ';';
    bool SeenPoint = false;
    int Stage = 0;  // 0 before the placeholders, 1 among them, 2 after
    for (size_t k = 0; k < T.size(); ++k) {
      const TXlsxToken& Tk = T[k];
      switch (Tk.Kind) {
        case 'G':
          if (T.size() != 1) return false;
          break;
        case 'P':
          // Literal text among the digits is refused: in "000-0000" the dash moves Stage to 2 and
          // the next placeholder fails.
          if (Stage == 2) return false;
          Stage = 1;
          R += Tk.Text;
          break;
        case '.':
          if (SeenPoint) return false;
          SeenPoint = true;
          Stage = 1;
          R += '.';
          break;
        case ',': {
          // Grouping between placeholders; after the last one it scales by thousands.
          bool Before = k > 0 && T[k - 1].Kind == 'P', After = k + 1 < T.size() && T[k + 1].Kind == 'P';
          // "#,##0" passes, while "0," is refused: its comma would divide the shown value by a
          // thousand.
          if (!Before || !After || SeenPoint) return false;
          R += ',';
          break;
        }
        case 'E': {
          if (Stage != 1 || k + 1 >= T.size() || T[k + 1].Kind != 'P') return false;
          // The placeholders of the exponent are used up here and written as zeros, the form
          // ParseSheetNumber expects: "E+##" becomes "E+00".
          R += Tk.Text;
          while (k + 1 < T.size() && T[k + 1].Kind == 'P') R += '0', ++k;
          Stage = 2;
          break;
        }
        case 'L':
          if (Stage == 1) Stage = 2;
          SheetLiteral(R, Tk.Text);
          break;
        default: return false;  // percent, text, fractions, conditions, dates
      }
    }
    // General as the whole format becomes the empty format; as one section among several it has no
    // counterpart and is refused on the next line.
    if (T.size() == 1 && T[0].Kind == 'G' && Parts.size() == 1) return Format = "", true;
    if (T.size() == 1 && T[0].Kind == 'G') return false;
  }
  Format = R;
  return true;
}

bool NvXlsxFormatToDate(std::string_view Code, std::string& Format) {
  std::vector<std::string> Parts = Sections(Code, false, true);
  // Sections after the first are ignored, in line with NvXlsxFormatIsDate, which also looks at the
  // first alone.
  std::vector<TXlsxToken> T = XlsxTokens(Parts[0]);
  auto Prev = [&](size_t k) { return PrevKind(T, k); };
  auto Next = [&](size_t k) { return NextKind(T, k); };
  std::string R;
  for (size_t k = 0; k < T.size(); ++k) {
    const TXlsxToken& Tk = T[k];
    size_t N = Tk.Text.size();
    switch (Tk.Kind) {
      case 'L': SheetLiteral(R, Tk.Text); break;
      // The sheet side gets two or four digits: y becomes "yy" and yyy becomes "yyyy".
      case 'y': R += N <= 2 ? "yy" : "yyyy"; break;
      case 'd': R += std::string(N > 4 ? 4 : N, 'd'); break;
      case 'h': R += N == 1 ? "h" : "hh"; break;
      case 's': R += N == 1 ? "s" : "ss"; break;
      case 'm':
        // Turns the workbook's double use of m into the sheet's separate letters: "h:mm" becomes
        // "h:nn" and "mm:ss" becomes "nn:ss", while the mm in "mm-dd-yy" stays a month. Three or
        // more letters are month names and never minutes.
        if (N <= 2 && (Prev(k) == 'h' || Next(k) == 's')) R += N == 1 ? "n" : "nn";
        else if (N <= 4) R += std::string(N, 'm');
        else return false;
        break;
      case 'a': R += Tk.Text; break;
      case '.':
        // Fractions of a second.
        if (Prev(k) == 's' && k + 1 < T.size() && T[k + 1].Kind == 'P') {
          // The number of decimals is not kept: "mmss.0" becomes "nnss.zzz". The loop then skips
          // the placeholders, which would otherwise be written as literal digits.
          R += ".zzz";
          while (k + 1 < T.size() && T[k + 1].Kind == 'P') ++k;
        } else {
          R += '.';
        }
        break;
      case ',': R += ','; break;
      // Quoted because a bare slash would be shown as the settings' date separator.
      case '/': R += "'/'"; break;
      // A digit placeholder that does not follow the seconds' point is kept as literal text.
      case 'P': R += '"' + Tk.Text + '"'; break;
      default: return false;  // elapsed times, conditions, general, text
    }
  }
  // An empty Code ends here, as the empty string would otherwise pass for a format.
  if (R.empty()) return false;
  Format = R;
  return true;
}

}  // namespace nv
