/*
 * Converts a tagged value to the type the caller asks for. Each conversion switches on FType and
 * reads the field that belongs to that tag, then returns the result without changing the object,
 * so a string is parsed again on every call. Null leaves the switch and reaches the closing
 * CannotConvert. Reals, and strings read as reals, share DoubleToInteger on their way to an
 * integer, while currency is rounded in integer arithmetic. Failures split into two messages: no
 * meaningful value, or a number too large for the target.
 */
#include "platform/Variant.h"

#include <cmath>
#include <limits>

#include "platform/Exceptions.h"
#include "platform/Format.h"

namespace nv {

const char* VarTypeName(TVarType Type) {
  switch (Type) {
    case varEmpty: return "Empty";
    case varNull: return "Null";
    case varBoolean: return "Boolean";
    case varInteger: return "Integer";
    case varDouble: return "Double";
    case varCurrency: return "Currency";
    case varDate: return "Date";
    case varString: return "String";
  }
  // Reached only when Type holds a value outside the enumerators.
  return "Unknown";
}

namespace {

// Being noreturn lets the conversions end in this call without a return value after it.
[[noreturn]] void CannotConvert(TVarType From, TVarType To) {
  throw EVariantError(std::string("Could not convert variant of type (") + VarTypeName(From) + ") into type (" +
                      VarTypeName(To) + ")");
}

[[noreturn]] void Overflow(TVarType From, TVarType To) {
  throw EVariantError(std::string("Overflow while converting variant of type (") + VarTypeName(From) +
                      ") into type (" + VarTypeName(To) + ")");
}

// Round half to even, the rounding of the platform's real-to-integer conversion: 2.5 -> 2, 3.5 -> 4.
double RoundHalfEven(double X) {
  double R = std::round(X);  // half away from zero
  // Only exact halves come here: halving first makes the result a multiple of two, so -2.5 becomes
  // -1.25, then -1, then -2.
  if (std::fabs(X - std::trunc(X)) == 0.5) R = 2.0 * std::round(X / 2.0);
  return R;
}

// From serves only the error message, so a real parsed from text is still reported as a String.
int32_t DoubleToInteger(double X, TVarType From) {
  if (std::isnan(X)) CannotConvert(From, varInteger);
  double R = RoundHalfEven(X);
  // The range is tested after rounding and before the cast, which is undefined for values out of
  // range: 2147483647.4 passes as 2147483647, while 2147483647.5 rounds up and overflows.
  // Infinities fail here too.
  if (!(R >= -2147483648.0 && R <= 2147483647.0)) Overflow(From, varInteger);
  return static_cast<int32_t>(R);
}

// The bound is strict because the literal, as a double, is 2^63, one more than the largest
// int64_t.
bool DoubleFits(double X) { return std::isfinite(X) && std::fabs(X * 10000.0) < 9.2233720368547758e18; }

}  // namespace

bool TVariant::AsBoolean() const {
  switch (FType) {
    case varEmpty: return false;
    case varBoolean: return FBool;
    case varInteger: return FInt != 0;
    case varDouble:
    case varDate: return FDouble != 0;
    case varCurrency: return FCurrency != 0;
    case varString: {
      // The view is trimmed, not the stored string, and only of spaces.
      std::string_view S = FString;
      while (!S.empty() && S.front() == ' ') S.remove_prefix(1);
      while (!S.empty() && S.back() == ' ') S.remove_suffix(1);
      // Only texts as long as "true" or "false" are copied and lowercased; the rest go straight to
      // the number parse.
      if (S.size() == 4 || S.size() == 5) {
        std::string Lower(S);
        for (char& C : Lower) C = static_cast<char>(C >= 'A' && C <= 'Z' ? C + 32 : C);
        if (Lower == "true") return true;
        if (Lower == "false") return false;
      }
      double D = 0;
      if (TryStrToFloat(S, D) && !std::isnan(D)) return D != 0;
      CannotConvert(FType, varBoolean);
    }
    case varNull: break;
  }
  CannotConvert(FType, varBoolean);
}

int32_t TVariant::AsInteger() const {
  switch (FType) {
    case varEmpty: return 0;
    case varBoolean: return FBool ? 1 : 0;
    case varInteger: return FInt;
    case varDouble:
    case varDate: return DoubleToInteger(FDouble, FType);
    case varCurrency: {
      // Exact half-even rounding of the ten-thousandths.
      int64_t Whole = FCurrency / 10000;
      int64_t Rest = FCurrency % 10000;
      // Division truncates toward zero and Rest keeps the sign, so both directions need a test.
      // Raw 25000 gives 2 and 5000, and the even 2 stays; raw -35000 gives -3 and -5000, and the
      // odd -3 becomes -4.
      if (Rest > 5000 || (Rest == 5000 && (Whole & 1)))
        ++Whole;
      else if (Rest < -5000 || (Rest == -5000 && (Whole & 1)))
        --Whole;
      if (Whole < std::numeric_limits<int32_t>::min() || Whole > std::numeric_limits<int32_t>::max())
        Overflow(FType, varInteger);
      return static_cast<int32_t>(Whole);
    }
    case varString: {
      int64_t Wide = 0;
      // Whole numbers are tried first, in 64 bits, so one beyond 32 bits is reported as an
      // overflow instead of being cut off.
      if (TryStrToInt64(FString, Wide)) {
        if (Wide < std::numeric_limits<int32_t>::min() || Wide > std::numeric_limits<int32_t>::max())
          Overflow(FType, varInteger);
        return static_cast<int32_t>(Wide);
      }
      double D = 0;
      if (!TryStrToFloat(FString, D)) CannotConvert(FType, varInteger);
      return DoubleToInteger(D, FType);
    }
    case varNull: break;
  }
  CannotConvert(FType, varInteger);
}

double TVariant::AsDouble() const {
  switch (FType) {
    case varEmpty: return 0.0;
    case varBoolean: return FBool ? 1.0 : 0.0;
    case varInteger: return FInt;
    case varDouble:
    case varDate: return FDouble;
    case varCurrency: return TCurrency::FromRaw(FCurrency).ToDouble();
    case varString: {
      double D = 0;
      if (!TryStrToFloat(FString, D)) CannotConvert(FType, varDouble);
      return D;
    }
    case varNull: break;
  }
  CannotConvert(FType, varDouble);
}

TCurrency TVariant::AsCurrency() const {
  switch (FType) {
    case varEmpty: return TCurrency();
    case varBoolean: return TCurrency::FromInt(FBool ? 1 : 0);
    case varInteger: return TCurrency::FromInt(FInt);
    case varDouble:
    case varDate:
      // NaN has to be caught first, since DoubleFits rejects it as well and it would be reported
      // as an overflow.
      if (std::isnan(FDouble)) CannotConvert(FType, varCurrency);
      if (!DoubleFits(FDouble)) Overflow(FType, varCurrency);
      return TCurrency::FromDouble(FDouble);
    case varCurrency: return TCurrency::FromRaw(FCurrency);
    case varString: {
      TCurrency C;
      if (TryStrToCurr(FString, C)) return C;
      double D = 0;
      // This second parse only picks the error: text that is a number but no currency value
      // overflows, other text cannot be converted.
      if (TryStrToFloat(FString, D) && !std::isnan(D)) Overflow(FType, varCurrency);
      CannotConvert(FType, varCurrency);
    }
    case varNull: break;
  }
  CannotConvert(FType, varCurrency);
}

TDateTime TVariant::AsDateTime() const {
  switch (FType) {
    case varEmpty: return 0.0;
    case varBoolean: return FBool ? 1.0 : 0.0;
    case varInteger: return FInt;
    case varDouble:
    case varDate: return FDouble;
    case varCurrency: return TCurrency::FromRaw(FCurrency).ToDouble();
    case varString: {
      TDateTime D = 0;
      if (!TryStrToDateTime(FString, D)) CannotConvert(FType, varDate);
      return D;
    }
    case varNull: break;
  }
  CannotConvert(FType, varDate);
}

std::string TVariant::AsString() const {
  switch (FType) {
    case varEmpty: return std::string();
    case varBoolean: return FBool ? "True" : "False";
    case varInteger: return IntToStr(FInt);
    case varDouble: return FloatToStr(FDouble);
    case varCurrency: return CurrToStr(TCurrency::FromRaw(FCurrency));
    case varDate:
      // A date that cannot be formatted surfaces as EVariantError, like the other failed
      // conversions.
      try {
        return DateTimeToStr(FDouble);
      } catch (const EConvertError&) {
        CannotConvert(FType, varString);
      }
    case varString: return FString;
    case varNull: break;
  }
  CannotConvert(FType, varString);
}

bool TVariant::operator==(const TVariant& O) const {
  // Equal tags also guarantee that both sides read the same union field below. Integer 1 and
  // Double 1.0 therefore differ.
  if (FType != O.FType) return false;
  switch (FType) {
    case varEmpty:
    // Two Nulls are equal here, unlike in SQL.
    case varNull: return true;
    case varBoolean: return FBool == O.FBool;
    case varInteger: return FInt == O.FInt;
    case varDouble:
    // Floating-point comparison applies, so a NaN does not equal even itself.
    case varDate: return FDouble == O.FDouble;
    case varCurrency: return FCurrency == O.FCurrency;
    case varString: return FString == O.FString;
  }
  return false;
}

}  // namespace nv
