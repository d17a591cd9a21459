#pragma once
// Field checks of a customer record on a customer window (the detail window
// and the group-wide edit window share the field table of Kundenfelder.h).
// Qt-free: the window is reached through the small interface below, and the
// messages go through the dialog seam.
#include <cstdint>
#include <string>

namespace tembra {

// What a customer window offers the checks.
class Kundenfeldfenster {
public:
    virtual ~Kundenfeldfenster() = default;
    // The field's text: the selection box's for a lookup field, else the text box's.
    virtual std::string feldText(int index) const = 0;
    // Writes a tidied text back into the same control.
    virtual void setzeFeldText(int index, const std::string& text) = 0;
    // Recomputes the window's full-load hours.
    virtual void ermittelnVollaststunden() = 0;
};

namespace ValidiereKontrollen {

// Checks field `index` of the window; nullptr stands for the open customer
// detail window (see setzeStandardfenster). On a failure the field's message
// is shown and Cancel is set; on success Cancel stays as it was. Indexes
// outside 0..16 are not looked at. A number field whose text passes the
// character rules but is no number its column can hold fails with the
// field's own message.
void pruefeKundenFeld(int16_t index, bool& Cancel, Kundenfeldfenster* fenster = nullptr);

// The window that stands in for "no window" (the open detail window), or nullptr.
void setzeStandardfenster(Kundenfeldfenster* fenster);

} // namespace ValidiereKontrollen
} // namespace tembra
