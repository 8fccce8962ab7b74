// The readers of the text formats smconvert knows. Each takes the whole
// text of one file (`name` labels the messages), appends the channels it
// holds to *out with their samples in gal, and returns false with *err set
// to "name:line: what was expected, what was found" when the file is not
// what it should be: a header line missing or malformed, a unit it does not
// know, fewer or more samples than the header says, a sample that is not a
// number.
#ifndef SMPROC_TOOLS_CONVERT_FORMAT_READERS_H_
#define SMPROC_TOOLS_CONVERT_FORMAT_READERS_H_

#include <string>
#include <string_view>
#include <vector>

#include "convert/source_record.h"

namespace smproc::tools {

// PEER NGA .AT2: one horizontal component in g, 4 header lines.
bool read_peer_at2(std::string_view name, std::string_view text,
                   std::vector<Channel>* out, std::string* err);

// COSMOS V1/V2 (one or more channel blocks; velocity and displacement
// blocks are passed over).
bool read_cosmos(std::string_view name, std::string_view text,
                 std::vector<Channel>* out, std::string* err);

// CSMIP/DMG V1 and V2: the acceleration block of each channel.
bool read_dmg(std::string_view name, std::string_view text,
              std::vector<Channel>* out, std::string* err);

// AFAD (Turkey) ASCII: three columns N-S, E-W, U-D in gal.
bool read_afad(std::string_view name, std::string_view text,
               std::vector<Channel>* out, std::string* err);

// GeoNet (New Zealand) V1A and V2A: three component blocks.
bool read_geonet(std::string_view name, std::string_view text,
                 std::vector<Channel>* out, std::string* err);

// USGS SMC: one component per file; a file of type 0 in `unit` (--unit).
bool read_smc(std::string_view name, std::string_view text,
              std::vector<Channel>* out, std::string* err);
bool read_smc(std::string_view name, std::string_view text,
              std::string_view unit, std::vector<Channel>* out,
              std::string* err);

// ESM ASCII: one component per file, "KEY: value" header lines.
bool read_esm(std::string_view name, std::string_view text,
              std::vector<Channel>* out, std::string* err);

// Taiwan CWB ASCII: "#Key: value" lines, then time and three components.
bool read_cwb(std::string_view name, std::string_view text,
              std::vector<Channel>* out, std::string* err);

// UNAM/CICESE standard acceleration file (Mexico): one column per channel.
bool read_unam(std::string_view name, std::string_view text,
               std::vector<Channel>* out, std::string* err);

// RENADIC (Chile) V1: a block of time-value pairs per channel.
bool read_renadic(std::string_view name, std::string_view text,
                  std::vector<Channel>* out, std::string* err);

// BHRC (Iran) VOL1DS: a block per component.
bool read_bhrc(std::string_view name, std::string_view text,
               std::vector<Channel>* out, std::string* err);

// USC Volume I (uneven time-value pairs) and Volume II: one component per
// file.
bool read_usc(std::string_view name, std::string_view text,
              std::vector<Channel>* out, std::string* err);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_CONVERT_FORMAT_READERS_H_
