#pragma once
// Weather availability: the SQL condition that a load model's weather values
// are present, and the lead day the model needs.
#include <string>

namespace tembra {

// The lead of the input list last turned into a condition: 1 when an input
// (not a calendar input) ends in "-", else 0.
extern double gWetterVorlaufTage;

namespace MaxPrognoseDatum {

// "(Not(Wind_p Is null)) and (Not(TMittel_p Is null))" for the inputs of the
// list with the current suffix; empty when no input needs a weather column.
// Sets gWetterVorlaufTage. Every name passes the identifier rule.
std::string bildeParameterBedingung(const std::string& liste);

// The answer when no customer limits the range: 31.12.2101.
double keinLimit();

} // namespace MaxPrognoseDatum
} // namespace tembra
