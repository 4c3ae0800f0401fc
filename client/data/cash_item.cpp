/*
 * Copies the members of one JSON catalogue element into a CashItem, each through
 * JsonTool::GetString, so amounts and ranks stay text and are not checked as numbers here. An
 * element that is not an object yields nothing.
 */
#include "client/data/cash_item.h"

#include <nlohmann/json.hpp>

#include "client/framework/json_tool.h"

std::optional<CashItem> CashItemExtansion::ToCashItem(const Json& element) {
  if (!element.is_object()) return std::nullopt;
  CashItem item;
  auto read = [&element](std::string_view member, std::string& out) { out = JsonTool::GetString(element, member); };
  read("id", item.id);
  read("name", item.name);
  read("out_type", item.out_type);
  read("out_amount", item.out_amount);
  read("in_type", item.in_type);
  read("in_amount", item.in_amount);
  read("amount", item.amount);
  read("rank", item.rank);
  read("currency", item.currency);
  read("exchange_all", item.exchange_all);
  read("icon", item.icon);
  return item;
}
