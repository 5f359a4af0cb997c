/*
 * Turns a fixed Color into four comma-joined component texts and back. Format skips system colours
 * and lays out each float from the shortest digits std::to_chars gives. Parse splits on commas and
 * reads each field with ParseComponent. ParseComponent checks the number grammar itself before
 * std::from_chars converts it, and uses AtLeastOne to choose between zero and infinity when the
 * value is beyond the float range.
 */
#include "desktop/sys/ColorText.h"

#include <QList>
#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace Vellumory::Desktop::Sys {

namespace {

// ParseComponent trims these from both ends of a field; any other white space makes the field
// unreadable.
constexpr std::string_view Whitespace = " \t\n\v\f\r";

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// std::ranges::equal also compares lengths, so "inf" does not match "infinity"; only ASCII letters
// are folded.
bool EqualsIgnoringCase(std::string_view text, std::string_view word)
{
    return std::ranges::equal(text, word, [](char a, char b) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return lower(a) == lower(b);
    });
}

// Whether a decimal number of the given digits and exponent is at least 1. std::from_chars
// only says "out of range" when the nearest float is zero or infinite, so this tells which.
bool AtLeastOne(std::string_view integerDigits, std::string_view fractionDigits,
                std::string_view exponent)
{
    // The decimal order of the digits: the value lies in [10^(order-1), 10^order).
    long long order = 0;
    // Example: integer digits "0042" have their first non-zero digit at index 2, so order is 2 and
    // the value lies in [10, 100).
    const auto firstInteger = integerDigits.find_first_not_of('0');
    if (firstInteger != std::string_view::npos) {
        order = static_cast<long long>(integerDigits.size() - firstInteger);
    } else {
        // Example: "0.05" has no non-zero integer digit, and fraction "05" has its first non-zero
        // digit at index 1, so order is -1, giving [0.01, 0.1). All zeros give minus the fraction
        // length, but then the value is zero anyway.
        const auto firstFraction = fractionDigits.find_first_not_of('0');
        order = -static_cast<long long>(
            firstFraction == std::string_view::npos ? fractionDigits.size() : firstFraction);
    }
    // Exponents are capped far beyond any float, so huge ones cannot overflow the sum.
    constexpr long long cap = 1'000'000'000;
    long long power = 0;
    bool negative = false;
    // The exponent slice carries its own sign, so '-' sets negative and '+' is skipped. Examples:
    // "1e40" gives 1 + 40 = 41, which is at least 1; "1e-50" gives 1 - 50 = -49, which is not.
    for (char c : exponent) {
        if (c == '-') {
            negative = true;
        } else if (IsDigit(c)) {
            power = std::min(cap, power * 10 + (c - '0'));
        }
    }
    return order + (negative ? -power : power) >= 1;
}

} // namespace

std::optional<QString> ColorText::Format(const Color& color)
{
    // A system colour has no components to write.
    if (!color.HasRgb()) {
        return std::nullopt;
    }
    return QStringList{FormatComponent(color.red), FormatComponent(color.green),
                       FormatComponent(color.blue), FormatComponent(color.alpha)}
        .join(QLatin1Char(','));
}

std::optional<Color> ColorText::Parse(QStringView text)
{
    // Empty parts are kept, so "1,2,3,4," has five fields and is rejected, while "1,,3,4" fails on
    // its empty field in ParseComponent.
    const QList<QStringView> fields = text.split(QLatin1Char(','));
    if (fields.size() != 4) {
        return std::nullopt;
    }
    // One unreadable field rejects the whole text, so there is never a partial colour.
    float components[4];
    for (int i = 0; i < 4; ++i) {
        const std::optional<float> value = ParseComponent(fields[i]);
        if (!value) {
            return std::nullopt;
        }
        components[i] = *value;
    }
    return Color::Rgba(components[0], components[1], components[2], components[3]);
}

QString ColorText::FormatComponent(float value)
{
    // These are spelled out as words so that ParseComponent reads them back.
    if (std::isnan(value)) {
        return QStringLiteral("NaN");
    }
    if (std::isinf(value)) {
        return value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
    }
    // std::signbit rather than value < 0, so negative zero keeps its sign and prints as "-0".
    const QString sign = std::signbit(value) ? QStringLiteral("-") : QString();
    if (value == 0) {
        return sign + QLatin1Char('0');
    }

    // std::to_chars gives the shortest digits that read back as the same float, as
    // "d.ddde+XX"; only their layout is ours.
    char buffer[32];
    // A float's shortest scientific text has at most nine digits, a point, "e", a sign and a
    // two-digit exponent, well within 32 characters.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                       std::chars_format::scientific);
    const std::string_view scientific(buffer, written.ptr - buffer);
    const auto mark = scientific.find('e');
    std::string digits;
    // Only the digits are kept and the point is dropped: "1.5e+00" gives "15".
    for (char c : scientific.substr(0, mark)) {
        if (IsDigit(c)) {
            digits += c;
        }
    }
    std::string_view exponentText = scientific.substr(mark + 1);
    // std::from_chars does not accept a leading '+', so it is removed first.
    if (exponentText.front() == '+') {
        exponentText.remove_prefix(1);
    }
    int exponent = 0;
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);

    // With the value as 0.d1...dn x 10^e:
    const int e = exponent + 1;
    const int n = static_cast<int>(digits.size());
    std::string text;
    // Examples: 1.5 has e = 1 < n = 2 and gives "1.5"; 0.5 ("5e-01") has e = 0 and gives "0.5";
    // 100 ("1e+02") has e = 3 ≥ n = 1 and gives "100". 1e-5 has e = -4 and 1e9 has e = 10, so both
    // fall outside the range.
    if (e >= -3 && e <= std::max(n, 9)) {
        if (e <= 0) {
            text = "0." + std::string(-e, '0') + digits;
        } else if (e < n) {
            text = digits.substr(0, e) + '.' + digits.substr(e);
        } else {
            text = digits + std::string(e - n, '0');
        }
    } else {
        // One digit, a point only if more digits follow, then E, a sign and at least two exponent
        // digits: 1e9 has power 9 and gives "1E+09".
        text = digits.substr(0, 1);
        if (n > 1) {
            text += '.' + digits.substr(1);
        }
        const int power = e - 1;
        text += power < 0 ? "E-" : "E+";
        const std::string magnitude = std::to_string(std::abs(power));
        text += (magnitude.size() < 2 ? "0" : "") + magnitude;
    }
    return sign + QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::optional<float> ColorText::ParseComponent(QStringView field)
{
    // Non-ASCII characters, such as other digits or other white space, are rejected before the
    // field is narrowed to bytes.
    if (std::ranges::any_of(field, [](QChar c) { return c.unicode() > 0x7f; })) {
        return std::nullopt;
    }
    const QByteArray bytes = field.toLatin1();
    std::string_view text(bytes.constData(), static_cast<size_t>(bytes.size()));
    const auto first = text.find_first_not_of(Whitespace);
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    // find_last_not_of cannot fail here, since a non-white character was found above.
    text = text.substr(first, text.find_last_not_of(Whitespace) - first + 1);

    bool negative = false;
    // Only one sign is taken; a second sign fails the grammar below. The sign applies to
    // "infinity", but "-nan" still yields NaN.
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Only the full words match here; "inf" and "nan(...)" go on to the grammar and fail there.
    if (EqualsIgnoringCase(text, "nan")) {
        return std::numeric_limits<float>::quiet_NaN();
    }
    if (EqualsIgnoringCase(text, "infinity")) {
        return negative ? -std::numeric_limits<float>::infinity()
                        : std::numeric_limits<float>::infinity();
    }

    // The grammar is checked here, as std::from_chars also takes "inf" and "nan(...)" and
    // reads only as far as it can.
    size_t at = 0;
    const auto skipDigits = [&] {
        const size_t start = at;
        while (at < text.size() && IsDigit(text[at])) {
            ++at;
        }
        return text.substr(start, at - start);
    };
    const std::string_view integerDigits = skipDigits();
    std::string_view fractionDigits;
    if (at < text.size() && text[at] == '.') {
        ++at;
        fractionDigits = skipDigits();
    }
    // ".5" and "5." are accepted, but a lone "." is not.
    if (integerDigits.empty() && fractionDigits.empty()) {
        return std::nullopt;
    }
    std::string_view exponent;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        // start is set before the exponent's sign, so the slice passed to AtLeastOne includes it.
        // At least one exponent digit is required, so "1e" and "1e+" fail.
        const size_t start = ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            ++at;
        }
        if (skipDigits().empty()) {
            return std::nullopt;
        }
        exponent = text.substr(start, at - start);
    }
    // Anything left over, as in "1.5x" or "1 2", rejects the field.
    if (at != text.size()) {
        return std::nullopt;
    }

    std::string number;
    number.reserve(text.size() + 1);
    // Only '-' is put back, because std::from_chars does not take '+'.
    if (negative) {
        number += '-';
    }
    number.append(text);
    float value = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    // Out of range leaves no usable value, so AtLeastOne decides the result: "1e39" becomes
    // infinity and "1e-50" becomes zero, each keeping its sign.
    if (result.ec == std::errc::result_out_of_range) {
        const float magnitude = AtLeastOne(integerDigits, fractionDigits, exponent)
                                    ? std::numeric_limits<float>::infinity()
                                    : 0.0f;
        return negative ? -magnitude : magnitude;
    }
    // Any other error, or a character that std::from_chars did not read, rejects the field.
    if (result.ec != std::errc() || result.ptr != number.data() + number.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace Vellumory::Desktop::Sys
