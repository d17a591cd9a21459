#pragma once
// The schedule rule: a customer belongs to at most one group whose
// FahrplanGR is True. The stored Prognose rows of such a group are part of
// its schedule, so they go only when the group becomes relevant for
// schedules or is deleted. Qt-free: the group membership window and the
// customer import both keep the rule through these routines, all on
// gDBVerbindung with bound values.
#include <cstdint>
#include <vector>

namespace tembra::fahrplanregel {

// One membership in a schedule-relevant group.
struct FahrplanMitgliedschaft {
    int32_t kunde = 0;
    int32_t gruppe = 0;
};

// Every membership in a group with FahrplanGR = True, read once.
class FahrplanListe {
public:
    FahrplanListe() = default;
    explicit FahrplanListe(std::vector<FahrplanMitgliedschaft> zeilen) : zeilen_(std::move(zeilen)) {}
    // Whether the customer is in any schedule-relevant group of the list.
    bool enthaelt(int32_t kid) const;
    // The same, leaving out the memberships of one group.
    bool enthaeltAusser(int32_t kid, int32_t gruppe) const;
    const std::vector<FahrplanMitgliedschaft>& zeilen() const { return zeilen_; }

private:
    std::vector<FahrplanMitgliedschaft> zeilen_;
};

FahrplanListe leseFahrplanListe();

// A customer that breaks the rule, or would break it once the group is
// made relevant, with the number of its counted memberships.
struct FahrplanKonflikt {
    int32_t kunde = 0;
    long anzahl = 0;
};

// The customers counted more than once over the memberships of the
// schedule-relevant groups together with those of `gruppe` while that
// group is not relevant: some customer is in two schedule-relevant groups,
// or a member of `gruppe` is also in a schedule-relevant group.
std::vector<FahrplanKonflikt> fahrplanKonflikte(int32_t gruppe);

// Whether the group's FahrplanGR is True (false for a missing group).
bool istFahrplanGruppe(int32_t gruppe);
// Whether the customer may join the group without breaking the rule: not
// when the group is relevant for schedules and the customer is in another
// schedule-relevant group.
bool darfBeitreten(int32_t kid, int32_t gruppe);

// The number of members of the group in the database.
long zaehleMitglieder(int32_t gruppe);
void fuegeMitgliedEin(int32_t gruppe, int32_t kid);
void entferneMitglied(int32_t gruppe, int32_t kid);

// Makes the group relevant for schedules: its stored forecast rows are
// deleted and FahrplanGR set in one transaction, so that a failure leaves
// both as they were.
void macheFahrplanrelevant(int32_t gruppe);
// Writes FahrplanGR of the group (by its id).
void schreibeFahrplanKennung(int32_t gruppe, bool fahrplan);
// Deletes the group's KGruppen row and its stored forecast rows (by id), in
// one transaction.
void loescheGruppe(int32_t gruppe);

} // namespace tembra::fahrplanregel
