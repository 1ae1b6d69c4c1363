/*
 * Fixes the conversion rules of TVariant: tables pair a source variant with the expected result,
 * and failures are matched by the exact text of their EVariantError. ErrorOf turns that exception
 * into a string to compare, and Describe labels a failing table row. The tests share two pieces of
 * global state. FormatSettings() steers how text is read and written, so a test that changes it
 * has to restore it, and the replaced operator new serves the whole program but counts only while
 * Counting is on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>

#include "platform/Exceptions.h"
#include "platform/Format.h"
#include "platform/Variant.h"

using namespace nv;

// Counts allocations made while a test has Counting on, to show that numeric variants never allocate.
namespace {
bool Counting = false;
int Allocations = 0;
}  // namespace

// The default operator new[] forwards to this one, so array allocations are counted too.
void* operator new(std::size_t Size) {
  if (Counting) ++Allocations;
  // malloc(0) may return null, which would be mistaken for lack of memory, so a request for zero
  // bytes asks for one.
  if (void* P = std::malloc(Size ? Size : 1)) return P;
  throw std::bad_alloc();
}
// Has to be replaced along with operator new: the block came from malloc, so free must release it.
void operator delete(void* P) noexcept { std::free(P); }
void operator delete(void* P, std::size_t) noexcept { std::free(P); }

namespace {

// Copies the settings when built and writes them back when destroyed, also if an exception leaves
// the test. It must therefore be declared before the first change.
class SettingsGuard {
  TFormatSettings FSaved = FormatSettings();

 public:
  ~SettingsGuard() { FormatSettings() = FSaved; }
};

// Converts a value only for strings, doubles and dates; the other types show their type name
// alone, so describing Null cannot throw a conversion error.
std::string Describe(const TVariant& V) {
  std::string Text = VarTypeName(V.VarType());
  if (V.VarType() == varString) Text += " '" + V.AsString() + "'";
  if (V.VarType() == varDouble || V.VarType() == varDate) Text += " " + FloatToStr(V.AsDouble());
  return Text;
}

// Catches EVariantError alone; an exception of another type passes through and fails the test. If
// F returns normally, the text returned matches none of the expected messages, so a missing error
// is noticed.
template <typename Fn>
std::string ErrorOf(Fn F) {
  try {
    F();
  } catch (const EVariantError& E) {
    return E.what();
  }
  return "no EVariantError";
}

// These constants stand at namespace scope so that the captureless lambdas given to ErrorOf can
// use them.
const TVariant Null = TVariant::Null();
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

}  // namespace

TEST(Variant, KeepsItsTypeAndComparesWithoutConversion) {
  EXPECT_EQ(TVariant().VarType(), varEmpty);
  EXPECT_EQ(Null.VarType(), varNull);
  EXPECT_EQ(TVariant(true).VarType(), varBoolean);
  EXPECT_EQ(TVariant(5).VarType(), varInteger);
  EXPECT_EQ(TVariant(5.0).VarType(), varDouble);
  EXPECT_EQ(TVariant(TCurrency::FromInt(5)).VarType(), varCurrency);
  EXPECT_EQ(TVariant::FromDate(5).VarType(), varDate);
  // A const char* converts to bool by a built-in conversion, which C++ prefers over building a
  // std::string, so a literal could easily end up as a Boolean.
  EXPECT_EQ(TVariant("5").VarType(), varString);
  EXPECT_EQ(TVariant(std::string("5")).VarType(), varString);

  EXPECT_TRUE(TVariant(1) == TVariant(1));
  // Equality needs the same type as well as the same value, so Integer 1, Double 1.0 and Date 1.0
  // all differ.
  EXPECT_FALSE(TVariant(1) == TVariant(1.0));
  EXPECT_FALSE(TVariant(1.0) == TVariant::FromDate(1.0));
  EXPECT_TRUE(Null == TVariant::Null());
  EXPECT_FALSE(TVariant() == Null);
  EXPECT_TRUE(TVariant("a") == TVariant(std::string("a")));
  EXPECT_FALSE(TVariant("a") == TVariant("A"));
  EXPECT_STREQ(VarTypeName(varCurrency), "Currency");
}

TEST(Variant, ToInteger) {
  struct Case {
    TVariant From;
    int32_t To;
  };
  // Raw currency counts ten-thousandths: 25000 is 2.5, a tie that goes to the even 2, while -25001
  // is -2.5001, past the tie, and gives -3. The range applies after rounding: -2147483648.4 lies
  // below INT32_MIN but rounds to it.
  const Case Cases[] = {
      {TVariant(), 0},
      {TVariant(true), 1},
      {TVariant(false), 0},
      {TVariant(42), 42},
      {TVariant(2.5), 2},  // half to even
      {TVariant(3.5), 4},
      {TVariant(-2.5), -2},
      {TVariant(-3.5), -4},
      {TVariant(2.4999), 2},
      {TVariant(-2147483648.4), INT32_MIN},
      {TVariant(TCurrency::FromRaw(25000)), 2},
      {TVariant(TCurrency::FromRaw(35000)), 4},
      {TVariant(TCurrency::FromRaw(-25000)), -2},
      {TVariant(TCurrency::FromRaw(-25001)), -3},
      {TVariant::FromDate(45000.75), 45001},
      {TVariant("12"), 12},
      {TVariant(" -7 "), -7},
      {TVariant("2.5"), 2},
      {TVariant("3.5"), 4},
      {TVariant("1e3"), 1000},
  };
  for (const Case& C : Cases) EXPECT_EQ(C.From.AsInteger(), C.To) << Describe(C.From);
}

TEST(Variant, ToIntegerFailures) {
  // "Could not convert" stands for a source without a usable number (Null, unreadable text, NaN),
  // "Overflow" for a number that the target type cannot hold.
  EXPECT_EQ(ErrorOf([] { Null.AsInteger(); }), "Could not convert variant of type (Null) into type (Integer)");
  EXPECT_EQ(ErrorOf([] { TVariant("abc").AsInteger(); }),
            "Could not convert variant of type (String) into type (Integer)");
  EXPECT_EQ(ErrorOf([] { TVariant(NaN).AsInteger(); }),
            "Could not convert variant of type (Double) into type (Integer)");
  const char* DoubleOverflow = "Overflow while converting variant of type (Double) into type (Integer)";
  EXPECT_EQ(ErrorOf([] { TVariant(3e9).AsInteger(); }), DoubleOverflow);
  // The tie rounds to the even 2147483648, one more than INT32_MAX.
  EXPECT_EQ(ErrorOf([] { TVariant(2147483647.5).AsInteger(); }), DoubleOverflow);
  EXPECT_EQ(ErrorOf([] { TVariant(-Inf).AsInteger(); }), DoubleOverflow);
  EXPECT_EQ(ErrorOf([] { TVariant("3000000000").AsInteger(); }),
            "Overflow while converting variant of type (String) into type (Integer)");
  EXPECT_EQ(ErrorOf([] { TVariant(TCurrency::FromInt(10000000000LL)).AsInteger(); }),
            "Overflow while converting variant of type (Currency) into type (Integer)");
  EXPECT_EQ(ErrorOf([] { TVariant::FromDate(1e12).AsInteger(); }),
            "Overflow while converting variant of type (Date) into type (Integer)");
}

TEST(Variant, ToDouble) {
  struct Case {
    TVariant From;
    double To;
  };
  const Case Cases[] = {
      {TVariant(), 0.0},
      {TVariant(true), 1.0},
      {TVariant(42), 42.0},
      {TVariant(1.25), 1.25},
      {TVariant(TCurrency::FromRaw(15000)), 1.5},
      {TVariant::FromDate(45000.75), 45000.75},
      {TVariant("1.5"), 1.5},
      {TVariant(" 2e3 "), 2000.0},
      {TVariant("-0.001"), -0.001},
  };
  // Compared exactly, without a tolerance: "-0.001" has no exact binary form, so parsing must
  // arrive at the same nearest double as the compiler does for the literal.
  for (const Case& C : Cases) EXPECT_EQ(C.From.AsDouble(), C.To) << Describe(C.From);
  EXPECT_EQ(ErrorOf([] { TVariant("1,5").AsDouble(); }),
            "Could not convert variant of type (String) into type (Double)");
  EXPECT_EQ(ErrorOf([] { TVariant("").AsDouble(); }),
            "Could not convert variant of type (String) into type (Double)");
  EXPECT_EQ(ErrorOf([] { Null.AsDouble(); }), "Could not convert variant of type (Null) into type (Double)");
}

TEST(Variant, StringsFollowTheDecimalSeparator) {
  SettingsGuard Guard;
  FormatSettings().DecimalSeparator = ',';
  EXPECT_EQ(TVariant("1,5").AsDouble(), 1.5);
  EXPECT_EQ(TVariant(1.5).AsString(), "1,5");
  EXPECT_EQ(TVariant("2,5").AsInteger(), 2);
  EXPECT_EQ(TVariant("1,25").AsCurrency().Raw(), 12500);
  // The comma replaces the point; it is not accepted in addition to it.
  EXPECT_THROW(TVariant("1.5").AsDouble(), EVariantError);
}

TEST(Variant, ToBoolean) {
  struct Case {
    TVariant From;
    bool To;
  };
  // Zero is tested on the unrounded value: 0.1 and the currency 0.0001 (raw 1) are true, though
  // both would round to the integer 0. Text may be a truth word in upper or lower case, or a
  // number.
  const Case Cases[] = {
      {TVariant(), false},
      {TVariant(true), true},
      {TVariant(0), false},
      {TVariant(-5), true},
      {TVariant(0.0), false},
      {TVariant(0.1), true},
      {TVariant(TCurrency()), false},
      {TVariant(TCurrency::FromRaw(1)), true},
      {TVariant::FromDate(0), false},
      {TVariant("true"), true},
      {TVariant("TRUE"), true},
      {TVariant(" False "), false},
      {TVariant("0"), false},
      {TVariant("2"), true},
      {TVariant("-0.5"), true},
  };
  for (const Case& C : Cases) EXPECT_EQ(C.From.AsBoolean(), C.To) << Describe(C.From);
  EXPECT_EQ(ErrorOf([] { TVariant("yes").AsBoolean(); }),
            "Could not convert variant of type (String) into type (Boolean)");
  EXPECT_EQ(ErrorOf([] { Null.AsBoolean(); }), "Could not convert variant of type (Null) into type (Boolean)");
}

TEST(Variant, ToString) {
  struct Case {
    TVariant From;
    const char* To;
  };
  // Doubles show at most 15 significant digits. A date shows its time only if the day has a
  // fraction: 0.75 of a day is 18:00:00.
  const Case Cases[] = {
      {TVariant(), ""},
      {TVariant(true), "True"},
      {TVariant(false), "False"},
      {TVariant(-42), "-42"},
      {TVariant(1234.5), "1234.5"},
      {TVariant(1.0 / 3), "0.333333333333333"},
      {TVariant(1e20), "1E20"},
      {TVariant(NaN), "NAN"},
      {TVariant(TCurrency::FromRaw(15000)), "1.5"},
      {TVariant(TCurrency::FromRaw(-12345678)), "-1234.5678"},
      {TVariant::FromDate(45000.75), "2023-03-15 18:00:00"},
      {TVariant::FromDate(45000), "2023-03-15"},
      {TVariant("as is "), "as is "},
  };
  for (const Case& C : Cases) EXPECT_EQ(C.From.AsString(), C.To) << Describe(C.From);
  EXPECT_EQ(ErrorOf([] { Null.AsString(); }), "Could not convert variant of type (Null) into type (String)");
  // A day number this large has no calendar date to print, which counts as a failed conversion and
  // not as an overflow.
  EXPECT_EQ(ErrorOf([] { TVariant::FromDate(1e300).AsString(); }),
            "Could not convert variant of type (Date) into type (String)");
}

TEST(Variant, ToCurrency) {
  struct Case {
    TVariant From;
    int64_t Raw;
  };
  // 1.23456 becomes 12345.6 ten-thousandths and rounds to 12346. The text for INT64_MAX has 19
  // digits, more than a double can hold, so it must not be parsed by way of one.
  const Case Cases[] = {
      {TVariant(), 0},
      {TVariant(true), 10000},
      {TVariant(7), 70000},
      {TVariant(1.23456), 12346},
      {TVariant("1234.5678"), 12345678},
      {TVariant("922337203685477.5807"), INT64_MAX},
      {TVariant(TCurrency::FromRaw(-3)), -3},
  };
  for (const Case& C : Cases) EXPECT_EQ(C.From.AsCurrency().Raw(), C.Raw) << Describe(C.From);
  EXPECT_EQ(ErrorOf([] { TVariant(1e300).AsCurrency(); }),
            "Overflow while converting variant of type (Double) into type (Currency)");
  EXPECT_EQ(ErrorOf([] { TVariant("1e300").AsCurrency(); }),
            "Overflow while converting variant of type (String) into type (Currency)");
  EXPECT_EQ(ErrorOf([] { TVariant("abc").AsCurrency(); }),
            "Could not convert variant of type (String) into type (Currency)");
  EXPECT_EQ(ErrorOf([] { TVariant(NaN).AsCurrency(); }),
            "Could not convert variant of type (Double) into type (Currency)");
}

TEST(Variant, ToDateTime) {
  EXPECT_EQ(TVariant().AsDateTime(), 0.0);
  EXPECT_EQ(TVariant(5).AsDateTime(), 5.0);
  EXPECT_EQ(TVariant(45000.75).AsDateTime(), 45000.75);
  EXPECT_EQ(TVariant("2023-03-15 18:00").AsDateTime(), 45000.75);
  EXPECT_EQ(TVariant("2023-03-15").AsDateTime(), 45000.0);
  // The round trip is exact because 18:00 falls on a whole second, the finest unit in the text,
  // and 0.75 is exact in binary.
  EXPECT_EQ(TVariant(TVariant::FromDate(45000.75).AsString()).AsDateTime(), 45000.75);
  EXPECT_EQ(ErrorOf([] { TVariant("abc").AsDateTime(); }),
            "Could not convert variant of type (String) into type (Date)");
  EXPECT_EQ(ErrorOf([] { Null.AsDateTime(); }), "Could not convert variant of type (Null) into type (Date)");
}

TEST(Variant, NumericVariantsDoNotAllocate) {
  // Built before counting starts. Strings are left out, since their characters may need the heap.
  const TVariant Values[] = {TVariant(), TVariant(true), TVariant(7), TVariant(2.5), TVariant(TCurrency::FromInt(3)),
                             TVariant::FromDate(45000.5)};
  Counting = true;
  Allocations = 0;
  double Sum = 0;
  for (const TVariant& V : Values) {
    TVariant Copy = V;
    TVariant Moved = std::move(Copy);
    // Adding the results up and checking Sum at the end keeps the conversions from being optimised
    // away.
    Sum += Moved.AsInteger() + Moved.AsDouble() + Moved.AsCurrency().ToDouble() + Moved.AsDateTime();
    Sum += Moved.AsBoolean() ? 1 : 0;
  }
  // Counting stops before the EXPECT macros, which may allocate themselves.
  Counting = false;
  EXPECT_EQ(Allocations, 0);
  EXPECT_GT(Sum, 0);
}
