#pragma once
// The common interface of the heater objects of one customer-day. Each
// heater holds the quarter-hour load of the forecast day and the following
// morning: 144 values in kW, index n covering n/96 to (n+1)/96 of a day
// counted from midnight of the forecast day (96 to 143 are the next day's
// 00:00 to 12:00). The engine holds the main heater and a second heater in
// gHeizung1 and gHeizung2 and calls them by these names; a member a class
// does not answer raises error 438, as a late-bound call would.
#include <array>
#include <cstdint>

namespace tembra {

inline constexpr int kViertelstundenGesamt = 144;  // forecast day + next morning
inline constexpr int kViertelstundenTag = 96;

// "Object doesn't support this property or method".
inline constexpr long kMethodeNichtUnterstuetzt = 438;
// "Subscript out of range".
inline constexpr long kIndexAusserhalb = 9;

class clsHeizung {
public:
    virtual ~clsHeizung() = default;

    // Power limit of this heater part in kW.
    virtual float Leistung() const;
    virtual void Leistung(float kw);
    // First and last row of the charging-window array this heater charges in.
    virtual int16_t IndexOfFirstLoadTime() const;
    virtual void IndexOfFirstLoadTime(int16_t zeile);
    virtual int16_t IndexOfLastLoadTime() const;
    virtual void IndexOfLastLoadTime(int16_t zeile);

    // The value of quarter NoOfQuarterHour (0 to 143); error 9 outside.
    virtual float getfPviertelH(int16_t NoOfQuarterHour) const;
    virtual void setfPviertelH(int16_t NoOfQuarterHour, float Value);

    // What the saving step asks of a second heater before it is stored.
    virtual void MakeReadyToSave();
    // The heat pump's own distribution of a day's energy; returns the rest.
    virtual float QAufteilen(float Q);

    static bool istViertelstunde(long n) { return n >= 0 && n < kViertelstundenGesamt; }

protected:
    [[noreturn]] static void nichtUnterstuetzt(const char* mitglied);
    float& wert(int16_t n);
    float wert(int16_t n) const;

    std::array<float, kViertelstundenGesamt> fPviertelH_{};
};

// What storage and direct heaters share: a power limit, the rows of the
// charging-window array they charge in, and free access to their quarters.
class clsFensterheizung : public clsHeizung {
public:
    float Leistung() const override { return leistung_; }
    void Leistung(float kw) override { leistung_ = kw; }
    int16_t IndexOfFirstLoadTime() const override { return erste_; }
    void IndexOfFirstLoadTime(int16_t z) override { erste_ = z; }
    int16_t IndexOfLastLoadTime() const override { return letzte_; }
    void IndexOfLastLoadTime(int16_t z) override { letzte_ = z; }
    float getfPviertelH(int16_t n) const override { return wert(n); }
    void setfPviertelH(int16_t n, float v) override { wert(n) = v; }

private:
    float leistung_ = 0;
    int16_t erste_ = 0;
    int16_t letzte_ = 0;
};

// The plain heater object: night storage heaters and the storage part of a
// controlled electric heating.
class clsSpeicherheizung : public clsFensterheizung {
public:
    // Loads the day's stored quarter values (kW) into indices 0 to 95; the
    // next-morning quarters stay as they are.
    void setzeTageswerte(const std::array<float, kViertelstundenTag>& werte);
    // Reads quarters p01 to p96 of the stored row of the customer, group
    // and day of table Prognose into indices 0 to 95 (the caller makes sure
    // the row exists; a missing row or a value that is no number raises).
    void lesePrognoseErgebnisse(int32_t Kunde, int32_t gruppe, double DATUM);
};

} // namespace tembra
