#pragma once
// Readable names for table-driven test cases: the case's description with only letters and digits.

#include <cctype>
#include <ostream>
#include <string>

inline std::string caseName(const char *description)
{
    std::string out;
    bool upper = true;
    for (const char *p = description; *p; ++p) {
        if (std::isalnum(static_cast<unsigned char>(*p))) {
            out += upper ? char(std::toupper(static_cast<unsigned char>(*p))) : *p;
            upper = false;
        } else {
            upper = true;
        }
    }
    return out.empty() ? std::string("Case") : out;
}

// For INSTANTIATE_TEST_SUITE_P over structs with a `name` field.
struct ByCaseName {
    template <typename Info> std::string operator()(const Info &info) const
    {
        return caseName(info.param.name);
    }
};

// Prints a table case by its name in test reports. A test file brings it into the namespace of its
// case structs (`using testcases::PrintTo;`), where GoogleTest's printer looks for it.
namespace testcases {
template <typename Case>
requires requires(const Case &c)
{
    std::string(c.name);
}
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}
} // namespace testcases
