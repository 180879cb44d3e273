/*
 * Builds typed property values and reads them back out of a bag by a linear search on exact keys.
 * A reader falls back to the caller's default when a key is missing or holds another type. It also
 * spells out the tab strip's indexed keys.
 */
#include "property_bag.h"

#include <utility>

namespace tips_window {

PropertyValue PropertyValue::Int32(std::int32_t v) {
  PropertyValue p;
  p.type = PropertyType::Int32;
  p.integer = v;
  return p;
}

// An Int16 is widened into the same 32-bit integer field, so ReadInteger serves both types and
// only the type tag tells them apart.
PropertyValue PropertyValue::Int16(std::int16_t v) {
  PropertyValue p;
  p.type = PropertyType::Int16;
  p.integer = v;
  return p;
}

PropertyValue PropertyValue::Text(std::string v) {
  PropertyValue p;
  p.type = PropertyType::Text;
  p.text = std::move(v);
  return p;
}

PropertyValue PropertyValue::Of(const Colour& v) {
  PropertyValue p;
  p.type = PropertyType::Colour;
  p.colour = v;
  return p;
}

PropertyValue PropertyValue::Of(const Font& v) {
  PropertyValue p;
  p.type = PropertyType::Font;
  p.font = v;
  return p;
}

const Property* FindProperty(const PropertyBag& bag, std::string_view key) {
  // Returns the first match in stored order, so a lookup costs time in proportion to the bag's
  // size.
  for (const Property& p : bag) {
    if (p.key == key) return &p;
  }
  return nullptr;
}

std::int32_t ReadInteger(const PropertyBag& bag, std::string_view key, std::int32_t fallback) {
  const Property* p = FindProperty(bag, key);
  if (p == nullptr) return fallback;
  // A text, colour or font stored under an integer key yields the fallback rather than a converted
  // value.
  if (p->value.type != PropertyType::Int32 && p->value.type != PropertyType::Int16) return fallback;
  return p->value.integer;
}

std::string ReadText(const PropertyBag& bag, std::string_view key, const std::string& fallback) {
  const Property* p = FindProperty(bag, key);
  return p != nullptr && p->value.type == PropertyType::Text ? p->value.text : fallback;
}

Colour ReadColour(const PropertyBag& bag, std::string_view key, const Colour& fallback) {
  const Property* p = FindProperty(bag, key);
  return p != nullptr && p->value.type == PropertyType::Colour ? p->value.colour : fallback;
}

Font ReadFont(const PropertyBag& bag, std::string_view key, const Font& fallback) {
  const Property* p = FindProperty(bag, key);
  return p != nullptr && p->value.type == PropertyType::Font ? p->value.font : fallback;
}

std::string TabCaptionKey(int tab) { return "tabcaption(" + std::to_string(tab) + ")"; }

std::string TabControlCountKey(int tab) { return "tabcontctrlcnt(" + std::to_string(tab) + ")"; }

// Tab numbers count from 0 but positions count from 1, matching the two loops in
// ReadTabStripConfig.
std::string TabControlNameKey(int tab, int oneBasedPosition) {
  return "tab" + std::to_string(tab) + "contctrlcap(" + std::to_string(oneBasedPosition) + ")";
}

}  // namespace tips_window
