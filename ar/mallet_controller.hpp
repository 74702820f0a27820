#pragma once
// Removes what the mole-whacking, catching and goal-kicking games leave outside their templates whenever
// the games menu is entered.
#include "engine/event.hpp"
#include "engine/object.hpp"

class MalletController : public engine::Component {
 public:
  void RemoveMallet();
  void RemoveMitt();
  void RemoveFootball();

 protected:
  void Awake() override;
  void OnDestroy() override { stateConnection_.Reset(); }

 private:
  engine::Connection stateConnection_;
};
