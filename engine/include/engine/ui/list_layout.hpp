#pragma once
// A list that places its items, its active children in order. A grid puts them in equal cells centred in
// the list's rectangle, filled row by row (`columns` 0: all in one row). A row or a column keeps each item's
// own size and spaces them by `spacing`: a row centred on the list, a column downwards from its top edge.
// It lays them out when it starts and again whenever its active children change, so items added later
// take their places too.
#include <cstddef>
#include <vector>

#include "engine/math.hpp"
#include "engine/object.hpp"

namespace engine::ui {

class ListLayout : public Component {
 public:
  enum class Kind { Grid, Row, Column };
  Kind kind = Kind::Grid;
  Vec2 cellSize{100.0f, 100.0f};  // a grid's cells
  Vec2 spacing{0.0f, 0.0f};
  int columns = 0;

  // Places the active children now.
  void Arrange();

 protected:
  void Start() override { Arrange(); }
  void LateUpdate() override;

 private:
  void ArrangeGrid();
  void ArrangeLine();
  std::vector<Weak<GameObject>> placed_;
};

}  // namespace engine::ui
