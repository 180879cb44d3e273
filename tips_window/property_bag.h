// A saved property bag: an ordered list of typed key/value pairs, as a hosted control stores its state.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "units.h"

namespace tips_window {

enum class PropertyType { Int32, Int16, Text, Colour, Font };

struct PropertyValue {
  PropertyType type = PropertyType::Int32;
  std::int32_t integer = 0;  // Int32 and Int16
  std::string text;          // Text (Windows-1252 bytes)
  Colour colour;             // Colour
  Font font;                 // Font

  static PropertyValue Int32(std::int32_t v);
  static PropertyValue Int16(std::int16_t v);
  static PropertyValue Text(std::string v);
  static PropertyValue Of(const Colour& v);
  static PropertyValue Of(const Font& v);
};

struct Property {
  std::string key;
  PropertyValue value;
};

// Keys in the order in which they are stored; a key appears once.
using PropertyBag = std::vector<Property>;

// Null when the bag has no such key. Keys compare exactly.
const Property* FindProperty(const PropertyBag& bag, std::string_view key);

// The value of `key` when it is there with a matching type, else `fallback`.
std::int32_t ReadInteger(const PropertyBag& bag, std::string_view key, std::int32_t fallback);
std::string ReadText(const PropertyBag& bag, std::string_view key, const std::string& fallback);
Colour ReadColour(const PropertyBag& bag, std::string_view key, const Colour& fallback);
Font ReadFont(const PropertyBag& bag, std::string_view key, const Font& fallback);

// The tab strip's keys: "tabcaption(2)", "tabcontctrlcnt(2)", "tab2contctrlcap(1)".
std::string TabCaptionKey(int tab);
std::string TabControlCountKey(int tab);
std::string TabControlNameKey(int tab, int oneBasedPosition);

}  // namespace tips_window
