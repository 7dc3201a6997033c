// Quantities and units: reading codes, conversions and their refusals, the two roundings to thousandths.

#include "tavro/core/units.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "call.hpp"

namespace tavro::core {
namespace {

// Turns a conversion result into its refusal message, or "(number)" when a number came back, so an
// unexpected success fails as a text mismatch instead of a bad variant access.
std::string refusal_text(const std::variant<double, unit_refusal>& r) {
    if (std::holds_alternative<double>(r)) return "(number)";
    return std::get<unit_refusal>(r).message();
}

TEST(ReadUnit, TrimsUnicodeBlanksAndFoldsAsciiCase) {
    for (const auto* text : {"kg", "KG", " Kg ", "\tkG\n", "\u00a0kg\u3000", "\u2009kg\u202f"})
        EXPECT_EQ(read_unit(text)->code, "kg") << text;
    // Non-ASCII letters are not case-folded, zero-width characters are not trimmed, inner blanks
    // split the code, and bytes that are not valid UTF-8 are refused.
    for (const auto* text : {"kgs", "gram", "litre", "", " ", "k g", "\u212ag", "kg\u200b", "\xff"})
        EXPECT_FALSE(read_unit(text).has_value()) << text;
    EXPECT_EQ(read_unit("L")->code, "l");
    EXPECT_EQ(read_unit("Pcs")->family, unit_family::count);
}

TEST(UnitSpec, GivesFamilyAndFactor) {
    EXPECT_EQ(unit_spec(" Kg ")->family, "mass");
    EXPECT_EQ(unit_spec(" Kg ")->factor, 1000);
    EXPECT_EQ(unit_spec("l")->family, "volume");
    EXPECT_EQ(unit_spec("pcs")->factor, 1);
    EXPECT_FALSE(unit_spec("kgs").has_value());
}

TEST(UnitsOf, ListsTheFamilyOrEchoesAnUnknownCode) {
    EXPECT_EQ(units_of("L"), (std::vector<std::string>{"ml", "l"}));
    EXPECT_EQ(units_of("KG"), (std::vector<std::string>{"g", "kg"}));
    EXPECT_EQ(units_of("pcs"), (std::vector<std::string>{"pcs"}));
    // An unknown code comes back exactly as given, blanks included, rather than as an empty list.
    EXPECT_EQ(units_of(" box "), (std::vector<std::string>{" box "}));
    EXPECT_EQ(units_of(""), (std::vector<std::string>{""}));
}

TEST(Convert, WithinAFamily) {
    EXPECT_EQ(std::get<double>(convert(1.5, "kg", "g")), 1500);
    EXPECT_EQ(std::get<double>(convert(2, "KG", "g")), 2000);
    EXPECT_EQ(std::get<double>(convert(250, "ml", "l")), 0.25);
    EXPECT_EQ(std::get<double>(convert(1, "g", "kg")), 0.001);
    // Converted values are rounded to thousandths: 0.4 g is 0.0004 kg, which rounds to 0, while 1
    // g keeps 0.001.
    EXPECT_EQ(std::get<double>(convert(0.4, "g", "kg")), 0);
    EXPECT_TRUE(std::isnan(std::get<double>(convert(std::nan(""), "g", "kg"))));
}

TEST(Convert, RefusalMessagesQuoteUnitsAsGiven) {
    EXPECT_EQ(refusal_text(convert(1, "kg", "ml")),
              "Cannot convert 'kg' to 'ml': incompatible unit families (mass vs volume)");
    // The message quotes the codes exactly as passed (" Pcs", "L"), while the family names come
    // from the read units.
    EXPECT_EQ(refusal_text(convert(1, " Pcs", "L")),
              "Cannot convert ' Pcs' to 'L': incompatible unit families (count vs volume)");
    EXPECT_EQ(refusal_text(convert(5, "Kg", "lb")), "Unknown unit 'lb'");
    EXPECT_EQ(refusal_text(convert(5, " oz", "lb")), "Unknown unit ' oz'");
    EXPECT_EQ(std::get<unit_refusal>(convert(1, "kg", "ml")).why, unit_refusal::kind::incompatible_families);
}

TEST(ConvertWithDensity, BridgesWeightAndVolumeOnly) {
    const auto needs = "Cannot convert 'kg' to 'ml': set a density (g/ml) on the ingredient to convert between weight "
                       "and volume.";
    EXPECT_EQ(refusal_text(convert_with_density(1, "kg", "ml", std::nullopt)), needs);
    // A zero, negative or NaN density is treated the same as no density at all.
    EXPECT_EQ(refusal_text(convert_with_density(1, "kg", "ml", 0.0)), needs);
    EXPECT_EQ(refusal_text(convert_with_density(1, "kg", "ml", -1.0)), needs);
    EXPECT_EQ(refusal_text(convert_with_density(1, "kg", "ml", std::nan(""))), needs);
    // Weight to volume divides grams by density: 1 kg is 1000 g, and 1000 / 0.5 gives 2000 ml.
    EXPECT_EQ(std::get<double>(convert_with_density(1, "kg", "ml", 0.5)), 2000);
    EXPECT_EQ(std::get<double>(convert_with_density(1, "l", "g", 0.5)), 500);
    EXPECT_EQ(refusal_text(convert_with_density(3, "pcs", "g", 1.0)),
              "Cannot convert 'pcs' to 'g': only weight\u2194volume is bridged by density.");
    // With no density, the missing-density message wins over the bridging rule, even for a count
    // unit.
    EXPECT_EQ(refusal_text(convert_with_density(3, "pcs", "g", std::nullopt)),
              "Cannot convert 'pcs' to 'g': set a density (g/ml) on the ingredient to convert between weight and "
              "volume.");
    // Same unit to same unit needs no density.
    EXPECT_EQ(std::get<double>(convert_with_density(3, "pcs", "pcs", std::nullopt)), 3);
    EXPECT_EQ(refusal_text(convert_with_density(3, "cup", "g", 1.0)), "Unknown unit 'cup'");
}

TEST(Rounding, DecimalAndFloatingPointDifferOnSomeHalves) {
    // quantity_dec rounds the decimal digits, so 0.5005 goes up to 0.501; scale_qty rounds the
    // binary double, which here falls below the half and gives 0.5.
    EXPECT_EQ(quantity_dec(0.5005), 0.501);
    EXPECT_EQ(scale_qty(0.5005, 1), 0.5);
    EXPECT_EQ(quantity_dec(-0.5005), -0.501);
    EXPECT_EQ(quantity_dec(2.0004), 2);
    EXPECT_EQ(quantity_dec(0.1), 0.1);
    EXPECT_EQ(quantity_milli(1.2345), 1235);
    EXPECT_EQ(quantity_milli(-1.2345), -1235);
    EXPECT_EQ(quantity_milli(2.5), 2500);
    // -0.0015 rounds to -0.002, so halves go away from zero.
    EXPECT_EQ(scale_qty(-0.0015, 1), -0.002);  // halves away from zero, not towards +infinity
}

TEST(Rounding, NonFiniteAndHugeQuantities) {
    const double inf = std::numeric_limits<double>::infinity();
    // NaN and both infinities collapse to 0 in thousandths and in the decimal form.
    EXPECT_EQ(quantity_milli(std::nan("")), 0);
    EXPECT_EQ(quantity_milli(inf), 0);
    EXPECT_EQ(quantity_dec(-inf), 0);
    EXPECT_EQ(quantity_dec(std::nan("")), 0);
    // 1e17 is 1e20 thousandths, above the signed 64-bit maximum of about 9.22e18, so the result is
    // 0; 9e15 gives 9e18 and fits.
    EXPECT_EQ(quantity_milli(1e17), 0);  // 1e20 thousandths do not fit 64 bits
    EXPECT_EQ(quantity_milli(9e15), 9'000'000'000'000'000'000);
    // The decimal form has no 64-bit limit, so a huge finite value passes unchanged.
    EXPECT_EQ(quantity_dec(1e30), 1e30);
    EXPECT_TRUE(std::isnan(scale_qty(std::nan(""), 2)));
    EXPECT_EQ(scale_qty(2, inf), inf);
    EXPECT_EQ(usable_qty(-inf, 50), -inf);
}

// The yield is a percentage: 10 × 80 / 100 = 8, and 1 × 33.3 / 100 = 0.333. Values above 100 still
// scale, and zero, negative, NaN or absent yields leave the quantity unchanged.
TEST(UsableQty, AppliesAPositiveYieldOnly) {
    EXPECT_EQ(usable_qty(10, 80), 8);
    EXPECT_EQ(usable_qty(10, 0), 10);
    EXPECT_EQ(usable_qty(10, -5), 10);
    EXPECT_EQ(usable_qty(10, std::nullopt), 10);
    EXPECT_EQ(usable_qty(10, 120), 12);
    EXPECT_EQ(usable_qty(1, 33.3), 0.333);
    EXPECT_EQ(usable_qty(1, std::nan("")), 1);
}

// Arguments go in as JSON, with NaN carried as {"$float":"NaN"}. An unknown unit is still an "ok"
// answer carrying an error text, while an argument of the wrong JSON type is a refusal.
TEST(UnitsBoundary, WrongArgumentTypesAreRefusedButNoNumberOrTextIs) {
    using testing::call;
    EXPECT_EQ(call("convert", R"([1, "kg", "lb"])"), R"({"ok":{"error":"Unknown unit 'lb'"}})");
    EXPECT_EQ(call("convert", R"([{"$float":"NaN"}, "kg", "g"])"), R"({"ok":{"$float":"NaN"}})");
    EXPECT_EQ(call("unit_spec", R"(["KG"])"), R"({"ok":["mass",1000]})");
    EXPECT_EQ(call("unit_spec", R"(["x"])"), R"({"ok":null})");
    EXPECT_EQ(call("quantity_milli", R"([1e300])"), R"({"ok":0})");
    EXPECT_EQ(call("convert", R"(["1", "kg", "g"])"), R"({"refusal":"expected a number"})");
    EXPECT_EQ(call("convert_with_density", R"([1, "kg", "ml", "0.5"])"),
              R"({"refusal":"expected a number or null"})");
    EXPECT_EQ(call("units_of", R"([["kg"]])"), R"({"refusal":"expected a text"})");
}

}  // namespace
}  // namespace tavro::core
