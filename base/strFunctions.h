// Small text routines every subsystem uses to split and cut its texts: comma lists, "key=value"
// lines and script parameters. Positions are 1-based as the callers count them; characters are
// 8-bit and case rules are plain ASCII.
#pragma once

#include <cstdint>
#include <string>

class TStringList;
class TMemIniFile;

// The last character of S; '\0' for an empty S.
char strLastChar(const std::string& S);
void strDeleteLast(std::string& S);   // an empty S stays empty
void strDeleteFirst(std::string& S);  // an empty S stays empty

// Token := the text before the first Delim, S := the text behind it; without Delim, Token := S
// and S := "". Case-sensitive, no trimming.
void strSplitFirst(std::string& S, char Delim, std::string& Token);
// The number of fields found by splitting off the first field until nothing is left: "" gives 0,
// "a,b," gives 2 (a trailing delimiter adds no field), ",a" gives 2, "a,,b" gives 3.
int32_t strTokenCount(const std::string& S, char Delim);
// Field Index (from 0), counting delimiters in one scan: consecutive delimiters give empty fields,
// an Index past the last field gives "".
std::string strTokenAt(const std::string& S, char Delim, int32_t Index);
// Clears List and adds the fields of S in order: one empty field is skipped, two empty fields in a
// row end the list ("a,,b" gives a and b; "a,,,b" gives only a).
void strSplitToList(const std::string& S, char Delim, TStringList& List);

std::string strLeft(const std::string& S, int32_t Count);   // the first Count characters
std::string strRight(const std::string& S, int32_t Count);  // the last Count characters
// Count characters from position From (1-based); both taken as unsigned 16-bit values, so a
// negative From lies past any text and a negative Count reaches to the end. From 0 counts as 1.
std::string strMid(const std::string& S, int32_t From, int32_t Count);
// Ch put in front of S until it is at least Width characters long.
std::string strPadLeft(const std::string& S, char Ch, int32_t Width);
// The first position (1-based) of Sub in S, exact comparison; 0 when absent or when S is empty.
int32_t strPos(const std::string& S, const std::string& Sub);
// Head := the trimmed text before the first Sep, S := the trimmed text from one character behind
// Sep's first character on; without Sep, Head := S and S := "".
void strSplitAt(std::string& S, const std::string& Sep, std::string& Head);
// Lower-cases S, then capitalises every letter that begins S or follows a blank.
std::string strProperCase(const std::string& S);
// S with its first character upper-cased and the rest lower-cased (ASCII).
std::string strCapitalised(const std::string& S);
std::string strBoolToYN(bool B);        // "Y" / "N"
bool strToBool(const std::string& S);   // false only when S begins with "f" or "F"

bool IsDigit(char Ch);       // "0" to "9"
bool IsLowerAlpha(char Ch);  // "a" to "z"
char UpCaseChar(char Ch);    // Ch with the bit of value $20 cleared (meant for letters)

// Every key of every section of Src, in order, written into Dst with Src's value.
void CopyIniValues(const TMemIniFile& Src, TMemIniFile& Dst);
