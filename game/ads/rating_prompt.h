#pragma once
// The rating pop-up: offered when the maker's switch is "YES"; its button
// opens the store's rating page for the game and books a reward.

#include "engine/run/scheduler.h"

namespace game {

class CheckRating : public zs::Behaviour {
  ZS_COMPONENT(CheckRating)
  static constexpr int kRatingReward = 1000;
  zs::Ref<zs::GameObject> incentiveRating;  // the pop-up

  void Start() override;

  BOOST_DESCRIBE_CLASS(CheckRating, (), (incentiveRating), (), ())
};

class IncentiveRate : public zs::Behaviour {
  ZS_COMPONENT(IncentiveRate)
  void Clicked();
  BOOST_DESCRIBE_CLASS(IncentiveRate, (), (Clicked), (), ())
};

}  // namespace game
