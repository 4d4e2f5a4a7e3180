-- The configuration switch of the material look-up of an entry item: with 1, and an invoice that has a
-- supplier, the look-up lists the supplier's own codes of the materials beside the plant's.

ALTER TABLE KORVA.CONFIG_KORVA ADD COLUMN UTILIZA_MATERIAL_FORNECEDOR INTEGER DEFAULT 0;
