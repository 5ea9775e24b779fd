/*
 * Stores each preference as one typed value in a map keyed by the pair of prefix and key. The puts
 * overwrite an entry whole, and each typed getter reads through Find. A typed getter returns a
 * pointer into the store's own map only when the stored type matches the one asked for. Text
 * conversion, line parsing, loading and saving are passed on to the preference-file functions,
 * which are given the map itself.
 */
#include "devhost/core/preferences.h"

void PreferenceStore::PutBoolean(const std::string& prefix,
                                 const std::string& key, bool value) {
  // Assigning a default PreferenceValue first resets the entry, so a key that held a string and
  // now takes a boolean keeps no stale text beside it; the same step opens each put below.
  PreferenceValue& v = values_[{prefix, key}] = PreferenceValue{};
  v.type = PreferenceValue::Type::kBoolean;
  v.boolean = value;
}

void PreferenceStore::PutInteger(const std::string& prefix,
                                 const std::string& key, int32_t value) {
  PreferenceValue& v = values_[{prefix, key}] = PreferenceValue{};
  v.type = PreferenceValue::Type::kInteger;
  v.integer = value;
}

void PreferenceStore::PutPoint(const std::string& prefix,
                               const std::string& key, HostPoint value) {
  PreferenceValue& v = values_[{prefix, key}] = PreferenceValue{};
  v.type = PreferenceValue::Type::kPoint;
  v.point = value;
}

void PreferenceStore::PutString(const std::string& prefix,
                                const std::string& key, std::string value) {
  PreferenceValue& v = values_[{prefix, key}] = PreferenceValue{};
  v.type = PreferenceValue::Type::kString;
  // The string arrives by value and is moved in, so a temporary from the caller is not copied a
  // second time.
  v.text = std::move(value);
}

const PreferenceValue* PreferenceStore::Find(const std::string& prefix,
                                             const std::string& key) const {
  auto found = values_.find({prefix, key});
  // Null when the pair was never put or has been erased; otherwise the address of the value inside
  // the map.
  return found == values_.end() ? nullptr : &found->second;
}

const bool* PreferenceStore::Boolean(const std::string& prefix,
                                     const std::string& key) const {
  const PreferenceValue* v = Find(prefix, key);
  // Example: after PutInteger("p", "k", 3), Boolean("p", "k") finds the entry but sees kInteger,
  // so it answers null just as for a missing key.
  return v && v->type == PreferenceValue::Type::kBoolean ? &v->boolean
                                                         : nullptr;
}

const int32_t* PreferenceStore::Integer(const std::string& prefix,
                                        const std::string& key) const {
  const PreferenceValue* v = Find(prefix, key);
  return v && v->type == PreferenceValue::Type::kInteger ? &v->integer
                                                         : nullptr;
}

const HostPoint* PreferenceStore::Point(const std::string& prefix,
                                        const std::string& key) const {
  const PreferenceValue* v = Find(prefix, key);
  return v && v->type == PreferenceValue::Type::kPoint ? &v->point : nullptr;
}

const std::string* PreferenceStore::String(const std::string& prefix,
                                           const std::string& key) const {
  const PreferenceValue* v = Find(prefix, key);
  return v && v->type == PreferenceValue::Type::kString ? &v->text : nullptr;
}

bool PreferenceStore::Erase(const std::string& prefix, const std::string& key) {
  // True only when an entry was removed; erasing a missing pair changes nothing and answers false.
  return values_.erase({prefix, key}) != 0;
}

std::string PreferenceStore::ToText() const {
  return PreferencesToText(values_);
}

bool PreferenceStore::FromText(const std::string& text,
                               const std::string& origin, std::string* error) {
  // The map is handed over by address, so keeping the store unchanged on a fault is left to
  // PreferencesFromText.
  return PreferencesFromText(text, origin, &values_, error);
}

bool PreferenceStore::ParseLine(const std::string& line, std::string* prefix,
                                std::string* key, PreferenceValue* value,
                                std::string* why) {
  // Static, touching no store: it forwards to the file format's line parser.
  return ParsePreferenceLine(line, prefix, key, value, why);
}

bool PreferenceStore::Load(const std::string& path, std::string* error,
                           bool* existed) {
  // existed may be null, as the declared default allows, and is forwarded unchanged.
  return LoadPreferenceFile(path, &values_, error, existed);
}

bool PreferenceStore::Save(const std::string& path, std::string* error) const {
  return SavePreferenceFile(path, values_, error);
}
