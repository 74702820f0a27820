// Reading the model back from a text in the form of the app data file.
#include <array>
#include <cstddef>
#include <string_view>
#include <variant>

#include "content/data_loader.hpp"
#include "engine/json.hpp"
#include "engine/log.hpp"

namespace com::kelvane::glowtide {

namespace {
using engine::json::Node;

// A record's extra (see BundleMeta::Extras), set through the record so that
// one read empty makes none.
template <typename T>
struct Extra {
  // Wrapping the member pointer in a type of its own lets the visitor in Overwrite tell an extra
  // from a field that sits directly in the record.
  T BundleMeta::Extras::*member;
};

// False for plain member pointers and true for the Extra specialization below; Overwrite branches
// on it at compile time.
template <typename T>
constexpr bool kIsExtra = false;
template <typename T>
constexpr bool kIsExtra<Extra<T>> = true;

// The unnamed first parameter carries no data: its type alone selects the overload, and with it
// whether the node is read as one text or as a list.
std::string ExtraValue(Extra<engine::SharedText>, const Node& value) { return value.AsText(); }
std::vector<std::string> ExtraValue(Extra<std::vector<std::string>>, const Node& value) {
  std::vector<std::string> texts;
  for (const Node& e : value.Elements()) texts.push_back(e.AsText());
  return texts;
}

// The kinds of field a table can bind. A new kind needs a branch of its own in Overwrite, ahead of
// the final else, which treats whatever is left as a list of records.
template <typename Owner>
using Field = std::variant<std::string Owner::*, engine::SharedText Owner::*, std::int32_t Owner::*, float Owner::*, bool Owner::*,
                           std::vector<std::string> Owner::*, BundleMetaList Owner::*, Extra<engine::SharedText>,
                           Extra<std::vector<std::string>>>;
template <typename Owner>
struct Binding {
  // Points at a string literal in the tables, so the views KeysOf takes of it stay valid for the
  // whole run.
  const char* key;
  Field<Owner> field;
};

// The record's keys, as the app data file writes them.
const Binding<BundleMeta> kMetaFields[] = {
    {"id", &BundleMeta::id},
    {"assetBundle", Extra<engine::SharedText>{&BundleMeta::Extras::assetBundle}},
    {"title", &BundleMeta::title},
    {"contentType", &BundleMeta::contentType},
    {"type", &BundleMeta::type},
    {"thumb", &BundleMeta::thumb},
    {"background", &BundleMeta::background},
    {"imageUrl", &BundleMeta::imageUrl},
    {"soundUrl", &BundleMeta::soundUrl},
    {"hero", Extra<engine::SharedText>{&BundleMeta::Extras::hero}},
    {"locked", &BundleMeta::locked},
    {"lockedVisible", &BundleMeta::lockedVisible},
    {"thumbCollectable", &BundleMeta::thumbCollectable},
    {"thumbLocked", &BundleMeta::thumbLocked},
    {"heroLocked", Extra<engine::SharedText>{&BundleMeta::Extras::heroLocked}},
    {"markerIdList", Extra<std::vector<std::string>>{&BundleMeta::Extras::markerIdList}},
    {"scaleInit", &BundleMeta::scaleInit},
    {"scaleMin", &BundleMeta::scaleMin},
    {"scaleMax", &BundleMeta::scaleMax},
    {"duration", &BundleMeta::duration},
    {"instructions", Extra<engine::SharedText>{&BundleMeta::Extras::instructions}},
    {"objectTemplate", &BundleMeta::objectTemplate},
    {"uniqueId", &BundleMeta::uniqueId},
    {"state", &BundleMeta::state},
    {"dosTriggerId", &BundleMeta::dosTriggerId},
    {"dosBonusContentId", &BundleMeta::dosBonusContentId},
    {"thumbForegroundDownloadURL", &BundleMeta::thumbForegroundDownloadURL},
    {"thumbBackgroundDownloadURL", &BundleMeta::thumbBackgroundDownloadURL},
    {"spriteSheetDownloadURL", &BundleMeta::spriteSheetDownloadURL},
    {"sponsor_title", &BundleMeta::sponsor_title},
    {"sponsor_image_url", &BundleMeta::sponsor_image_url},
    {"sponsor_clickthrough_url", &BundleMeta::sponsor_clickthrough_url},
    {"soundFileDownloadURL", &BundleMeta::soundFileDownloadURL},
    {"thumbsDownloaded", &BundleMeta::thumbsDownloaded},
    {"assetsDownloaded", &BundleMeta::assetsDownloaded},
    {"thumbSize", &BundleMeta::thumbSize},
    {"size", &BundleMeta::size},
    {"framerate", &BundleMeta::framerate},
    {"numFrames", &BundleMeta::numFrames},
    {"frameWidth", &BundleMeta::frameWidth},
    {"frameHeight", &BundleMeta::frameHeight},
    {"hasDropShadow", &BundleMeta::hasDropShadow},
};

// The model's plain fields and flat lists, as the app data file writes them.
const Binding<ApplicationData> kModelFields[] = {
    {"forceReset", &ApplicationData::forceReset},
    {"videoCaptureQuality", &ApplicationData::videoCaptureQuality},
    {"maxVideoDuration", &ApplicationData::maxVideoDuration},
    {"videoCaptureFPS", &ApplicationData::videoCaptureFPS},
    {"content", &ApplicationData::content},
    {"thumbsPath", &ApplicationData::thumbsPath},
    {"herosPath", &ApplicationData::herosPath},
    {"deepLinkId", &ApplicationData::deepLinkId},
    {"gamesList", &ApplicationData::gamesList},
    {"currentPackId", &ApplicationData::currentPackId},
    {"dayOfShowList", &ApplicationData::dayOfShowList},
    {"captureOptions", &ApplicationData::captureOptions},
};

// A table's keys, looked up together in one walk over a record's members: one lookup per key walked the
// members again for each of a record's 42 keys.
template <typename Owner, std::size_t N>
engine::json::KeySet KeysOf(const Binding<Owner> (&table)[N]) {
  // Keys keep their table positions, because Overwrite pairs values[i] with table[i]. N comes from
  // the table itself, so adding a row needs no count changed.
  std::array<std::string_view, N> keys;
  for (std::size_t i = 0; i < N; ++i) keys[i] = table[i].key;
  return engine::json::KeySet(keys);
}
// Globals in one file are initialised from top to bottom, so both sets stay below the tables they
// are built from. Static initialisers in other files cannot count on these sets being ready.
const engine::json::KeySet kMetaKeys = KeysOf(kMetaFields);
const engine::json::KeySet kModelKeys = KeysOf(kModelFields);

// Declared ahead because the two functions need each other: MetaFrom fills a record through
// Overwrite, and Overwrite calls MetaFrom for each object in a record list.
template <typename Owner, std::size_t N>
void Overwrite(Owner& owner, const Node& object, const Binding<Owner> (&table)[N], const engine::json::KeySet& keys);

// Builds a new record each time, so keys absent from the object keep BundleMeta's defaults, not
// values from a record that stood in the list before.
BundleMetaRef MetaFrom(const Node& object) {
  auto meta = std::make_shared<BundleMeta>();
  Overwrite(*meta, object, kMetaFields, kMetaKeys);
  // The data file writes every record's sponsor address, empty or not: only a written one is a sponsor.
  meta->containsSponsorImage = !meta->sponsor_image_url.empty();
  return meta;
}

// Each key's first member, set in the table's order.
template <typename Owner, std::size_t N>
void Overwrite(Owner& owner, const Node& object, const Binding<Owner> (&table)[N], const engine::json::KeySet& keys) {
  std::array<Node, N> values;
  object.Read(keys, values);
  // For a model text naming only videoCaptureQuality, values[1] is the one node set: the loop
  // passes over index 0, writes through table[1] and leaves every later field as it was.
  for (std::size_t i = 0; i < N; ++i) {
    const Binding<Owner>* b = &table[i];
    const Node& value = values[i];
    if (!value) continue;
    // The lambda is instantiated for every alternative of Field, so each branch must be discarded
    // at compile time where its types do not fit; an ordinary if would not build.
    std::visit(
        [&](auto member) {
          if constexpr (kIsExtra<decltype(member)>) {
            // Field offers the Extra alternatives to every owner, although they belong to
            // BundleMeta alone. For ApplicationData this check leaves the branch empty, so that
            // class needs no SetExtra.
            if constexpr (std::is_same_v<Owner, BundleMeta>) owner.SetExtra(member.member, ExtraValue(member, value));
          } else {
            using T = std::remove_reference_t<decltype(owner.*member)>;
            // The conversion follows the declared type of the field, not the type of the JSON
            // value.
            T& target = owner.*member;
            if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, engine::SharedText>) {
              target = value.AsText();
            } else if constexpr (std::is_same_v<T, std::int32_t>) {
              target = value.AsInt();
            } else if constexpr (std::is_same_v<T, float>) {
              target = value.AsFloat();
            } else if constexpr (std::is_same_v<T, bool>) {
              target = value.AsBool();
            } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
              // Emptied first so that the text's list replaces the old one: three old entries and
              // an array of two leave two, and an empty array leaves none.
              target.clear();
              for (const Node& e : value.Elements()) target.push_back(e.AsText());
            } else {
              target.clear();
              // Entries that are not objects are dropped, so positions can shift: [{}, 5, {}]
              // gives two records, the last at index 1. An empty object still counts and becomes a
              // record with default fields.
              for (const Node& e : value.Elements())
                if (e.IsObject()) target.push_back(MetaFrom(e));
            }
          }
        },
        b->field);
  }
}
}  // namespace

bool OverwriteApplicationData(ApplicationData& model, std::string_view text) {
  // The whole text is parsed before any field is written, so malformed input cannot leave the
  // model half overwritten. The null test comes first because Root is reached through the
  // document.
  const auto document = engine::json::Document::Parse(text);
  if (!document || !document->Root().IsObject()) {
    engine::log::Error("=>DataLoader::OverwriteApplicationData, the text is not a JSON object; the model is unchanged");
    return false;
  }
  Overwrite(model, document->Root(), kModelFields, kModelKeys);
  // True means the text was an object, not that something changed: "{}" also returns true and
  // leaves every field alone.
  return true;
}

}  // namespace com::kelvane::glowtide
