#include "convert/mseed_file.h"

#include <libmseed.h>

#include <array>
#include <cctype>
#include <cmath>
#include <mutex>

#include "common/lines.h"
#include "common/message_parts.h"
#include "common/utc_time.h"
#include "convert/orientation.h"
#include "convert/source_text.h"

namespace smproc::tools {
namespace {

// libmseed reports through a print function; its words go into the message
// of the failure they explain instead of onto the terminal.
thread_local std::string library_message;

void keep_message(char* text) {
  library_message = text;
  while (!library_message.empty() &&
         (library_message.back() == '\n' || library_message.back() == ' ')) {
    library_message.pop_back();
  }
}

void quiet_library() {
  static std::once_flag once;
  std::call_once(
      once, [] { ms_loginit(keep_message, nullptr, keep_message, nullptr); });
}

// What is wrong with a record whose header has been read (without its
// data): a data offset outside the record, an encoding this program does
// not read, or more samples than the record's data bytes can hold. The
// library would decode such a record past the end of its bytes.
std::string record_fault(const MSRecord* msr) {
  const int offset = msr->fsdh == nullptr ? 0 : msr->fsdh->data_offset;
  if (offset < 48 || offset >= msr->reclen) {
    return "expected the data to start inside the record of " +
           std::to_string(msr->reclen) + " bytes, found it at byte " +
           std::to_string(offset);
  }
  const double bytes = msr->reclen - offset;
  double most = 0;  // samples the data bytes can hold
  switch (msr->encoding) {
    case DE_INT16:
      most = bytes / 2;
      break;
    case DE_INT32:
    case DE_FLOAT32:
      most = bytes / 4;
      break;
    case DE_FLOAT64:
      most = bytes / 8;
      break;
    case DE_STEIM1:
      most = std::floor(bytes / 64) * 60;
      break;
    case DE_STEIM2:
      most = std::floor(bytes / 64) * 105;
      break;
    default:
      return "expected samples encoded as 16- or 32-bit integers, floats "
             "or Steim-1/2 frames, found encoding " +
             std::to_string(msr->encoding);
  }
  if (static_cast<double>(msr->samplecnt) > most || msr->samplecnt < 0) {
    return "expected at most " + std::to_string(static_cast<long long>(most)) +
           " samples in the record's " +
           std::to_string(static_cast<long long>(bytes)) +
           " data bytes, found a count of " + std::to_string(msr->samplecnt);
  }
  return "";
}

std::string record_at(std::string_view name, std::size_t record) {
  return std::string(name) + ": record " + std::to_string(record) + ": ";
}

}  // namespace

bool looks_like_mseed(std::string_view bytes) {
  // A fixed header: 6 digits (or blanks) of sequence number, a quality
  // indicator, a blank or '*'.
  if (bytes.size() < 48) return false;
  for (std::size_t i = 0; i < 6; ++i) {
    const char c = bytes[i];
    if (!(c >= '0' && c <= '9') && c != ' ' && c != '\0') return false;
  }
  const char q = bytes[6];
  return (q == 'D' || q == 'R' || q == 'Q' || q == 'M') &&
         (bytes[7] == ' ' || bytes[7] == '\0');
}

namespace {

// Reads the record at `offset` (its header first, its data only once the
// header is sound) into *msr; "" or what is wrong with it.
std::string parse_record(std::string* buffer, std::size_t offset,
                         MSRecord** msr) {
  library_message.clear();
  const std::size_t left = buffer->size() - offset;
  const int size = static_cast<int>(std::min<std::size_t>(left, 1 << 30));
  int status = msr_parse(buffer->data() + offset, size, msr, -1, 0, 0);
  if (status == MS_NOERROR && *msr != nullptr && (*msr)->reclen > 0) {
    const std::string fault =
        (*msr)->reclen > size
            ? "expected a record of " + std::to_string((*msr)->reclen) +
                  " bytes, found the end of the file after " +
                  std::to_string(size)
            : record_fault(*msr);
    if (!fault.empty()) return fault;
    msr_free(msr);
    status = msr_parse(buffer->data() + offset, size, msr, -1, 1, 0);
  }
  if (status != MS_NOERROR || *msr == nullptr || (*msr)->reclen <= 0) {
    return "expected a miniSEED data record at byte " + std::to_string(offset) +
           ", found " +
           (status > 0 ? "a record cut short by the end of the file"
            : library_message.empty() ? std::string("something else")
                                      : library_message);
  }
  if ((*msr)->samprate <= 0 || !std::isfinite((*msr)->samprate)) {
    return "expected a sampling rate above 0";
  }
  if ((*msr)->numsamples > 0 && (*msr)->sampletype != 'i' &&
      (*msr)->sampletype != 'f' && (*msr)->sampletype != 'd') {
    return "expected numeric samples";
  }
  return "";
}

// Every record of the file into `group`; the quality indicator of the
// first record into *quality.
bool read_records(std::string_view name, std::string* buffer,
                  MSTraceGroup* group, char* quality, std::string* err) {
  std::size_t offset = 0, record = 0;
  while (offset < buffer->size()) {
    ++record;
    MSRecord* msr = nullptr;
    std::string fault = parse_record(buffer, offset, &msr);
    if (fault.empty() && msr->numsamples > 0 &&
        mst_addmsrtogroup(group, msr, 0, -1.0, -1.0) == nullptr) {
      fault = "cannot add the record to its trace";
    }
    if (fault.empty() && record == 1) *quality = msr->dataquality;
    if (msr != nullptr) {
      offset += static_cast<std::size_t>(std::max(msr->reclen, 1));
      msr_free(&msr);
    }
    if (!fault.empty()) {
      *err = record_at(name, record) + fault;
      return false;
    }
  }
  return true;
}

// One trace in the group, or a message naming what is there instead.
bool check_one_trace(std::string_view name, const MSTraceGroup* group,
                     std::string* err) {
  if (group->numtraces == 0) {
    *err = std::string(name) +
           ": expected miniSEED data records with samples, found none";
    return false;
  }
  if (group->numtraces > 1) {
    const MSTrace* a = group->traces;
    const MSTrace* b = a->next;
    *err = std::string(name) +
           ": expected one continuous trace of one channel, found " +
           std::to_string(group->numtraces) + " (" + a->network + "." +
           a->station + "." + a->location + "." + a->channel + " and " +
           b->network + "." + b->station + "." + b->location + "." +
           b->channel + "; a gap or another channel)";
    return false;
  }
  return true;
}

void copy_trace(const MSTrace* t, MseedTrace* out) {
  out->network = t->network;
  out->station = t->station;
  out->location = t->location;
  out->channel = t->channel;
  out->rate = t->samprate;
  char iso[64];
  out->start = ms_hptime2isotimestr(t->starttime, iso, 1) ? iso : "";
  out->counts.resize(static_cast<std::size_t>(t->numsamples));
  for (std::size_t i = 0; i < out->counts.size(); ++i) {
    switch (t->sampletype) {
      case 'i':
        out->counts[i] = static_cast<int32_t*>(t->datasamples)[i];
        break;
      case 'f':
        out->counts[i] =
            static_cast<double>(static_cast<float*>(t->datasamples)[i]);
        break;
      default:
        out->counts[i] = static_cast<double*>(t->datasamples)[i];
        break;
    }
  }
}

}  // namespace

bool read_mseed(std::string_view name, std::string_view bytes, MseedTrace* out,
                std::string* err) {
  quiet_library();
  std::string buffer(bytes);  // the library wants to write to it
  MSTraceGroup* group = mst_initgroup(nullptr);
  const bool ok = read_records(name, &buffer, group, &out->quality, err) &&
                  check_one_trace(name, group, err);
  if (ok) copy_trace(group->traces, out);
  mst_freegroup(&group);
  return ok;
}

namespace {

// Gal per (count x sensitivity): the factor of the input unit. A response
// stated in displacement or velocity of an accelerometer's channel is the
// acceleration response times (2 pi f)^2 or 2 pi f at the frequency f the
// sensitivity is given for; sensor and recorder are flat in acceleration
// there, so counts per m/s^2 = counts per m / (2 pi f)^2.
std::optional<double> acceleration_factor(const ChannelEpoch& e) {
  if (const std::optional<double> f = unit_to_gal(e.input_unit)) return f;
  std::string unit;
  for (char ch : e.input_unit) {
    unit += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  }
  if (!e.frequency || !(*e.frequency > 0)) return std::nullopt;
  const double w = 2 * 3.14159265358979323846 * *e.frequency;
  struct Scaled {
    std::string_view name;
    double gal;  // gal per unit of acceleration of that length
    int power;   // of w: 2 for displacement, 1 for velocity
  };
  static constexpr std::array<Scaled, 6> kScaled = {{
      {"m", 100, 2},
      {"cm", 1, 2},
      {"mm", 0.1, 2},
      {"nm", 1e-7, 2},
      {"m/s", 100, 1},
      {"cm/s", 1, 1},
  }};
  for (const Scaled& k : kScaled) {
    if (unit == k.name) return k.gal * (k.power == 2 ? w * w : w);
  }
  return std::nullopt;
}

// The data quality indicator of the records, as the processing level.
std::string quality_level(char quality) {
  static constexpr std::array<std::pair<char, std::string_view>, 4> kLevels = {
      {{'R', "raw waveform (quality R)"},
       {'D', "data of undetermined state (quality D)"},
       {'Q', "quality-controlled (quality Q)"},
       {'M', "merged from several sources (quality M)"}}};
  for (const auto& [letter, level] : kLevels) {
    if (letter == quality) return std::string(level);
  }
  return "";
}

}  // namespace

namespace {

// The epoch of the trace's channel and its factor to gal per (count x
// sensitivity), or a message naming what is missing.
bool find_response(std::string_view name, const MseedTrace& trace,
                   const std::vector<StationXml>& metadata,
                   const ChannelEpoch** epoch, double* factor,
                   std::string* err) {
  const std::string id = trace.network + "." + trace.station + "." +
                         trace.location + "." + trace.channel;
  const ChannelEpoch* e =
      find_epoch(metadata, trace.network, trace.station, trace.location,
                 trace.channel, trace.start);
  if (e == nullptr) {
    *err = std::string(name) + ": record 1: expected the StationXML of " + id +
           " at " + trace.start + " among the files (such as " + trace.network +
           "." + trace.station +
           ".xml): its sensitivity turns counts into acceleration; " +
           (metadata.empty() ? "no StationXML was given"
                             : "none of the StationXML files given has it");
    return false;
  }
  const std::optional<double> f = acceleration_factor(*e);
  if (!f || e->sensitivity == 0 || !std::isfinite(e->sensitivity)) {
    *err = e->source + ": expected the <InstrumentSensitivity> of " + id +
           " with a value other than 0 in counts per acceleration unit (such "
           "as M/S**2), or per displacement or velocity unit at a stated "
           "frequency, found " +
           (f ? "the value " + number_text(e->sensitivity)
              : "the input unit " + shown(e->input_unit));
    return false;
  }
  *epoch = e;
  *factor = *f;
  return true;
}

// Which way the channel points: the epoch's dip and azimuth, else its code.
void orient(const MseedTrace& trace, const ChannelEpoch& e, Channel* c) {
  const std::optional<Orientation> o = parse_orientation(trace.channel);
  c->vertical = (e.dip && std::abs(*e.dip) > 45) || (o && o->vertical);
  if (!c->vertical) c->azimuth = e.azimuth;
  if (!c->vertical && !c->azimuth && o) c->azimuth = o->azimuth;
  c->dip = e.dip;
}

// How counts become gal, as the header lines and the description say it.
void state_unit(const MseedTrace& trace, const ChannelEpoch& e, Channel* c) {
  c->unit = "counts / " + number_text(e.sensitivity) + " " + e.input_unit;
  if (!unit_to_gal(e.input_unit)) {
    c->unit_note = "counts / " + number_text(e.sensitivity) + " " +
                   e.input_unit + " at " +
                   number_text(e.frequency.value_or(0)) +
                   " Hz, an acceleration response stated in " + e.input_unit;
  }
  if (e.sensitivity < 0) {
    c->changes.push_back({"units", trace.network + "." + trace.station + "." +
                                       trace.location + "." + trace.channel +
                                       ": negative sensitivity: the polarity "
                                       "is reversed"});
  }
}

}  // namespace

bool mseed_channel(std::string_view name, const MseedTrace& trace,
                   const std::vector<StationXml>& metadata, Channel* out,
                   std::string* err) {
  const ChannelEpoch* e = nullptr;
  double factor = 0;
  if (!find_response(name, trace, metadata, &e, &factor, err)) return false;
  Channel& c = *out;
  c.source = std::string(name);
  c.source_line = 1;
  c.format = "miniSEED + StationXML";
  c.network = trace.network;
  c.station = trace.station;
  c.location = trace.location;
  c.start = trace.start;
  c.start_utc = utc_from_text(trace.start, 0);
  c.name = trace.channel;
  if (!trace.location.empty()) c.name = trace.location + "." + c.name;
  orient(trace, *e, &c);
  c.interval = 1.0 / trace.rate;
  state_unit(trace, *e, &c);
  c.station_name = e->site_name;
  c.latitude = e->latitude;
  c.longitude = e->longitude;
  c.elevation_m = e->elevation_m;
  c.processing_level = quality_level(trace.quality);
  c.to_gal = factor / e->sensitivity;
  c.gal.reserve(trace.counts.size());
  for (double v : trace.counts) c.gal.push_back(v / e->sensitivity * factor);
  return true;
}

}  // namespace smproc::tools
