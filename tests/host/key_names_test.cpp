/*
 * Checks that the key tables agree with each other in both directions: names to usage numbers and
 * back, and browser codes to the same numbers. Usage 0 stands for no key and is what a failed
 * lookup returns, while a number without a name gives an empty string. Two tests walk the tables
 * themselves, so a new entry is checked without being listed here.
 */
#include "host/shell/key_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using host::KeyUsage;

std::string lowered(std::string_view name) {
  std::string text(name);
  // tolower is undefined for negative values other than EOF, so each character goes through
  // unsigned char first.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

TEST(KeyNames, everyKeyOfAPcKeyboardHasOneNameThatLeadsBackToIt) {
  std::set<KeyUsage> usages;
  std::set<std::string> names;
  for (const host::NamedKey& key : host::namedKeys()) {
    EXPECT_TRUE(usages.insert(key.usage).second) << key.usage << " named twice";
    // Compared in lower case because lookups ignore case: two names differing only in case could
    // not both be found.
    EXPECT_TRUE(names.insert(lowered(key.name)).second) << key.name << " names two keys";
    EXPECT_EQ(host::keyName(key.usage), key.name);
    EXPECT_EQ(host::keyNamed(key.name), key.usage) << key.name;
    EXPECT_EQ(host::keyNamed(lowered(key.name)), key.usage) << key.name;
  }
  // The letters, the digits, the main block, the function, editing and arrow keys, the keypad,
  // the modifiers and the menu key.
  EXPECT_EQ(usages.size(), 105u);
}

TEST(KeyNames, namesAreReadInAnyCaseAndNothingElse) {
  struct Case {
    const char* name;
    KeyUsage usage;
  };
  for (const Case c :
       {Case{"Escape", 41}, Case{"SPACE", 44}, Case{"left ctrl", 224}, Case{"Right Shift", 229},
        Case{"Up", 82}, Case{"a", 4}, Case{"1", 30}, Case{"Return", 40}, Case{"keypad 5", 93},
        Case{"F1", 58}, Case{"\\", 49}, Case{"", 0}, Case{"Spcae", 0}, Case{"Escape ", 0},
        Case{"LeftCtrl", 0}, Case{"Keypad  5", 0}}) {
    // Only case is forgiven. A trailing, missing or doubled space gives 0, just as a misspelling
    // does.
    EXPECT_EQ(host::keyNamed(c.name), c.usage) << '"' << c.name << '"';
  }
  EXPECT_EQ(host::keyName(0), "");
  EXPECT_EQ(host::keyName(100), "");  // SDL has no name for the key between Shift and Z
}

TEST(KeyNames, theBrowsersCodesFindTheSameKeys) {
  struct Case {
    const char* code;
    KeyUsage usage;
  };
  for (const Case c :
       {Case{"KeyA", 4}, Case{"Digit0", 39}, Case{"ArrowUp", 82}, Case{"ControlLeft", 224},
        Case{"Space", 44}, Case{"Numpad5", 93}, Case{"NumpadEnter", 88}, Case{"MetaLeft", 227},
        Case{"OSLeft", 227}, Case{"keya", 0}, Case{"IntlBackslash", 0}, Case{"", 0}}) {
    EXPECT_EQ(host::keyForDomCode(c.code), c.usage) << c.code;
  }
  std::set<KeyUsage> coded;
  for (const host::DomCodeKey& key : host::domCodeKeys()) {
    EXPECT_FALSE(host::keyName(key.usage).empty()) << key.code << " finds a key with no name";
    EXPECT_EQ(host::keyForDomCode(key.code), key.usage) << key.code << " listed twice";
    // The set holds usages, not codes, so two codes for one key, such as MetaLeft and OSLeft for
    // 227, count once.
    coded.insert(key.usage);
  }
  for (const host::NamedKey& key : host::namedKeys()) {
    // The browser gives the European key beside Return the code of the one above it.
    if (key.usage != 50) {
      EXPECT_TRUE(coded.contains(key.usage)) << key.name << " has no code";
    }
  }
}

}  // namespace
