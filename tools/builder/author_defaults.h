// The values a project gets for the fields it does not set: the movie plays
// and loops in a framed, captioned window centred on the primary screen, with
// mouse, keyboard, right-click menu and sound on and every user setting left
// to the user. A default steps back when the project sets a field that it
// would override (a transparency field turns the opaque window off, a window
// position turns centring off). `--zero-record` (or zero_record = true)
// starts from the all-zero record instead.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "payload/config_fields.h"
#include "payload/config_record.h"

namespace runvex::builder {

struct AuthorDefault {
  payload::Field field;
  // The value as a project file writes it ("1", "2", "[1, 1, 1, 0, 0, 0, 0, 0, 0]");
  // for WindowCaption the rule, since the value depends on the movie.
  std::string_view shown;
  // Fields whose presence in the project keeps this default out.
  std::vector<payload::Field> unless_given;
};

// Every default, in record order.
const std::vector<AuthorDefault>& AuthorDefaults();

// Whether `field` has a default (then dump-config always writes it).
bool HasAuthorDefault(payload::Field field);

// The caption a movie gives the window: its file name without the extension.
std::string CaptionFromMovieName(std::string_view movie_name);

// Sets the defaults in `record` for the fields `given` does not mark, except
// where a field named in `unless_given` is marked. `movie_name` is the stored
// (Windows-1252) file name of the movie.
void ApplyAuthorDefaults(payload::ConfigRecord& record, const std::array<bool, payload::kFieldCount>& given,
                         std::string_view movie_name);

}  // namespace runvex::builder
