-- The stock ledger keeps its quantities as whole thousandths of the ingredient's unit (64-bit integers), so that a
-- balance is always exactly the sum of what was posted. The REAL columns stay, written from the thousandths, for
-- the readers that show them. Each movement also keeps the unit cost it was valued at, where it came from, and
-- for waste the reason and when it happened.

ALTER TABLE stock_movements ADD COLUMN quantity_milli INTEGER NOT NULL DEFAULT 0;
ALTER TABLE stock_movements ADD COLUMN balance_after_milli INTEGER NOT NULL DEFAULT 0;
-- Piastres per unit at the time of posting; null when the ingredient had no known cost.
ALTER TABLE stock_movements ADD COLUMN unit_cost REAL;
ALTER TABLE stock_movements ADD COLUMN source_type TEXT;
ALTER TABLE stock_movements ADD COLUMN source_id TEXT;
ALTER TABLE stock_movements ADD COLUMN reason TEXT;
ALTER TABLE stock_movements ADD COLUMN occurred_at TEXT;
ALTER TABLE stock_movements ADD COLUMN create_key TEXT;

UPDATE stock_movements SET quantity_milli = CAST(round(quantity * 1000) AS INTEGER),
                           balance_after_milli = CAST(round(balance_after * 1000) AS INTEGER);

CREATE UNIQUE INDEX stock_movements_create_key ON stock_movements(branch_id, create_key)
  WHERE create_key IS NOT NULL;
CREATE INDEX stock_movements_type ON stock_movements(branch_id, movement_type, created_at);

ALTER TABLE branch_stock ADD COLUMN on_hand_milli INTEGER NOT NULL DEFAULT 0;
UPDATE branch_stock SET on_hand_milli = CAST(round(on_hand * 1000) AS INTEGER);
