#pragma once
// The authored record of one car. Templates, sounds and images are named; the engine's registries
// find them by name. Cars and challenges refer to each other by record name in the files and by
// pointer once loaded (the record store owns them for the whole run).
#include "game/core/CarPaint.h"

#include <string>
#include <vector>

namespace game {

struct ChallengeDefinition;

struct CarDefinition {
  std::string name;  // record name

  std::string ID;  // names the car in stored settings, remote settings and scan results
  std::vector<const CarDefinition*> carGroup;  // cars presented together with this one
  std::string garageTemplate;
  std::string driveTemplate;
  std::string ghostTemplate;
  std::string carNameText;  // shown verbatim
  std::string yearText;     // shown verbatim
  std::vector<CarPaint> carPaints;  // a position here is a colour index
  float performance = 0;   // scales the race-line speeds to the car
  std::string carInfoText;     // shown verbatim
  std::string carHistoryText;  // localisation key
  std::string carStartSound;
  std::string carImage;
  std::string tachometer;
  float displayMaxSpeed = 0;  // no behaviour reads it
  // In display order: positions 0 and 3 are open from the start, every other one opens when the
  // challenge before it is completed.
  std::vector<const ChallengeDefinition*> challenges;

  // carPaints[index]. An index outside the list is a caller's fault: it is logged and a plain white
  // paint is given instead.
  const CarPaint& GetCarPaint(int index) const;
};

}  // namespace game
