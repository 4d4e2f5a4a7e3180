-- The order look-up of the invoice's order links: the order's id in the outside procurement platform.
ALTER TABLE KORVA_MAT.ORDEM_COMPRA ADD COLUMN ID_INTEGRACAO VARCHAR(40);
