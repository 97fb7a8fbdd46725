// The project's own source text as tests read it: the code alone, without comments and literals.
#pragma once

#include <cctype>
#include <string>

// Blanks out comments, string and character literals, keeping the line breaks.
inline std::string CodeOnly(const std::string& Src) {
  // A copy of equal length, so every offset and line number in the result still fits the source.
  std::string Out = Src;
  size_t I = 0, N = Src.size();
  // Stops at N because a caller's end may lie past the text, as after a trailing backslash in an
  // unclosed literal.
  auto Blank = [&](size_t From, size_t To) {
    for (size_t K = From; K < To && K < N; ++K)
      if (Out[K] != '\n') Out[K] = ' ';
  };
  while (I < N) {
    char C = Src[I];
    if (C == '/' && I + 1 < N && Src[I + 1] == '/') {
      size_t End = Src.find('\n', I);
      End = End == std::string::npos ? N : End;
      Blank(I, End);
      I = End;
    } else if (C == '/' && I + 1 < N && Src[I + 1] == '*') {
      size_t End = Src.find("*/", I + 2);
      End = End == std::string::npos ? N : End + 2;
      Blank(I, End);
      I = End;
    } else if (C == 'R' && I + 1 < N && Src[I + 1] == '"' && (I == 0 || !std::isalnum(static_cast<unsigned char>(Src[I - 1])))) {
      size_t Open = Src.find('(', I + 2);
      if (Open == std::string::npos) break;
      // The text between the quote and the bracket is the raw string's delimiter: R"x(a)x" ends at
      // )x", so a plain quote inside does not end it.
      std::string Close = ")" + Src.substr(I + 2, Open - I - 2) + "\"";
      size_t End = Src.find(Close, Open);
      End = End == std::string::npos ? N : End + Close.size();
      Blank(I + 1, End);
      I = End;
    } else if (C == '"' || (C == '\'' && (I == 0 || !std::isalnum(static_cast<unsigned char>(Src[I - 1]))))) {
      size_t K = I + 1;
      while (K < N && Src[K] != C && Src[K] != '\n') K += Src[K] == '\\' ? 2 : 1;
      // Only the inside is blanked; the quotes stay, so code still shows that a literal stood
      // here.
      Blank(I + 1, K);
      I = K + 1;
    } else {
      ++I;
    }
  }
  return Out;
}
