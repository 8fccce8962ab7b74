#include "convert/mseed_file.h"

#include <libmseed.h>

#include <cmath>
#include <mutex>

#include "common/lines.h"
#include "common/message_parts.h"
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

bool read_mseed(std::string_view name, std::string_view bytes, MseedTrace* out,
                std::string* err) {
  quiet_library();
  std::string buffer(bytes);  // the library wants to write to it
  MSTraceGroup* group = mst_initgroup(nullptr);
  std::size_t offset = 0, record = 0;
  bool ok = true;
  while (ok && offset < buffer.size()) {
    ++record;
    MSRecord* msr = nullptr;
    library_message.clear();
    const std::size_t left = buffer.size() - offset;
    const int status = msr_parse(
        buffer.data() + offset,
        static_cast<int>(std::min<std::size_t>(left, 1 << 30)), &msr, -1, 1, 0);
    if (status != MS_NOERROR || msr == nullptr || msr->reclen <= 0) {
      *err = record_at(name, record) +
             "expected a miniSEED data record at byte " +
             std::to_string(offset) + ", found " +
             (status > 0 ? "a record cut short by the end of the file"
              : library_message.empty() ? std::string("something else")
                                        : library_message);
      ok = false;
    } else if (msr->samprate <= 0 || !std::isfinite(msr->samprate)) {
      *err = record_at(name, record) + "expected a sampling rate above 0";
      ok = false;
    } else if (msr->numsamples > 0 && msr->sampletype != 'i' &&
               msr->sampletype != 'f' && msr->sampletype != 'd') {
      *err = record_at(name, record) + "expected numeric samples";
      ok = false;
    } else if (msr->numsamples > 0 &&
               mst_addmsrtogroup(group, msr, 0, -1.0, -1.0) == nullptr) {
      *err = record_at(name, record) + "cannot add the record to its trace";
      ok = false;
    }
    if (msr != nullptr) {
      offset += static_cast<std::size_t>(std::max(msr->reclen, 1));
      msr_free(&msr);
    }
  }
  if (ok && group->numtraces == 0) {
    *err = std::string(name) +
           ": expected miniSEED data records with samples, found none";
    ok = false;
  }
  if (ok && group->numtraces > 1) {
    const MSTrace* a = group->traces;
    const MSTrace* b = a->next;
    *err = std::string(name) +
           ": expected one continuous trace of one channel, found " +
           std::to_string(group->numtraces) + " (" + a->network + "." +
           a->station + "." + a->location + "." + a->channel + " and " +
           b->network + "." + b->station + "." + b->location + "." +
           b->channel + "; a gap or another channel)";
    ok = false;
  }
  if (ok) {
    const MSTrace* t = group->traces;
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
  mst_freegroup(&group);
  return ok;
}

bool mseed_channel(std::string_view name, const MseedTrace& trace,
                   const std::vector<StationXml>& metadata, Channel* out,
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
  const std::optional<double> factor = unit_to_gal(e->input_unit);
  if (!factor || !(e->sensitivity > 0) || !std::isfinite(e->sensitivity)) {
    *err = e->source + ": expected the <InstrumentSensitivity> of " + id +
           " with a value above 0 in counts per acceleration unit (such as "
           "M/S**2), found " +
           (factor ? "the value " + std::to_string(e->sensitivity)
                   : "the input unit " + shown(e->input_unit));
    return false;
  }
  Channel& c = *out;
  c.source = std::string(name);
  c.source_line = 1;
  c.format = "miniSEED + StationXML";
  c.network = trace.network;
  c.station = trace.station;
  c.start = trace.start;
  c.name = trace.channel;
  if (!trace.location.empty()) c.name = trace.location + "." + c.name;
  const std::optional<Orientation> o = parse_orientation(trace.channel);
  c.vertical = (e->dip && std::abs(*e->dip) > 45) || (o && o->vertical);
  if (!c.vertical) c.azimuth = e->azimuth;
  if (!c.vertical && !c.azimuth && o) c.azimuth = o->azimuth;
  c.interval = 1.0 / trace.rate;
  c.unit = "counts / " + std::to_string(e->sensitivity) + " " + e->input_unit;
  c.to_gal = *factor / e->sensitivity;
  c.gal.reserve(trace.counts.size());
  for (double v : trace.counts) c.gal.push_back(v / e->sensitivity * *factor);
  return true;
}

}  // namespace smproc::tools
