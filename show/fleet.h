// What the show runner tells the fleet side of a player (the service manager, a message broker,
// a schedule) and takes from it, so that the show knows nothing of how either is reached.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "show/visit_log_format.h"

namespace show {

// What the fleet asks of the show now.
struct FleetCommand {
    enum class Kind {
        None,   // nothing
        First,  // back to the first slide, the history empty
        Slide,  // to slide `slide`
        Switch, // the show ends here and the player reads the show to play next
    } kind = Kind::None;
    int16_t slide = 0;
};

class Fleet {
  public:
    virtual ~Fleet() = default;

    // The tick (ticks since midnight) by which the show's wait must call serve again; none when
    // the fleet has no time of its own.
    virtual std::optional<uint32_t> due() const = 0;

    // Called at each look at the input while the show waits: does what is due (a watchdog's
    // ping, a status, a screenshot) and hands over the next command for the show. A switch to
    // another show that only the clock asks for (a schedule) comes only `between_visits`: a
    // kiosk nobody is visiting, or a show that is no kiosk. Never blocks.
    virtual FleetCommand serve(bool between_visits) = 0;

    // Each event of the show, as its visit log has it (the start and loaded records with the
    // show's name and content hash).
    virtual void heard(const VisitRecord& record) = 0;

    // Something went wrong that the show survives, for the fleet to count and tell.
    virtual void trouble(const std::string& what) = 0;
};

} // namespace show
