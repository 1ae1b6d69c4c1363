// TVariant: a value of one of the platform's simple types, converted on demand.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Types.h"

namespace nv {

enum TVarType { varEmpty, varNull, varBoolean, varInteger, varDouble, varCurrency, varDate, varString };

// Conversions follow the platform's rules: Empty converts to 0, 0.0, "" and false; Null converts to nothing
// (EVariantError); strings parse with the current decimal separator (EVariantError when they do not);
// numbers print like FloatToStr (15 significant digits); true converts to 1 and nonzero numbers to true.
// A real becomes an integer rounded half to even (2.5 -> 2, 3.5 -> 4); a string becomes a date through
// StrToDateTime and a date a string through DateTimeToStr.
// Every failing conversion raises EVariantError with a message naming both types.
class NV_EXPORT TVariant {
  TVarType FType = varEmpty;
  union {
    bool FBool;
    int32_t FInt;
    double FDouble;  // varDouble and varDate
    int64_t FCurrency;  // raw ten-thousandths
  };
  std::string FString;

 public:
  TVariant() : FInt(0) {}
  TVariant(bool Value) : FType(varBoolean), FBool(Value) {}
  TVariant(int32_t Value) : FType(varInteger), FInt(Value) {}
  TVariant(double Value) : FType(varDouble), FDouble(Value) {}
  TVariant(TCurrency Value) : FType(varCurrency), FCurrency(Value.Raw()) {}
  TVariant(const std::string& Value) : FType(varString), FInt(0), FString(Value) {}
  TVariant(const char* Value) : FType(varString), FInt(0), FString(Value) {}
  static TVariant Null() { TVariant V; V.FType = varNull; return V; }
  static TVariant FromDate(TDateTime Value) { TVariant V; V.FType = varDate; V.FDouble = Value; return V; }

  TVarType VarType() const { return FType; }
  bool IsEmpty() const { return FType == varEmpty; }
  bool IsNull() const { return FType == varNull; }

  bool AsBoolean() const;
  int32_t AsInteger() const;
  double AsDouble() const;
  TCurrency AsCurrency() const;
  TDateTime AsDateTime() const;
  std::string AsString() const;

  // Same type and same value (no conversion).
  bool operator==(const TVariant& O) const;
};

// "Empty", "Null", "Boolean", "Integer", "Double", "Currency", "Date", "String".
const char* VarTypeName(TVarType Type);

}  // namespace nv
