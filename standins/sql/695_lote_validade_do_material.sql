-- Whether an item is entered by lot and validity is the material's (KORVA_MAT.MATERIAL.UTILIZA_LOTE_VALIDADE),
-- read with the item; the entry item keeps no copy of its own that could fall out of step with the material.
ALTER TABLE KORVA_MAT.ITEM_ENTRADA DROP COLUMN UTILIZA_LOTE_VALIDADE;
