-- Texts an imported document carries, at the full width its layout allows: the kind of the transported
-- volumes (vol/esp of the NF-e, up to 60 characters).
ALTER TABLE KORVA_MAT.NOTA_ENTRADA ALTER COLUMN ESPECIE_VOLUMES TYPE VARCHAR(60);
-- (The same width on both backends: on SQLite the declared type of the column is rewritten.)
