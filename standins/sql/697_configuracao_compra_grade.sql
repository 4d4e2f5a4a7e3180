-- The configuration's purchase by grade ("compra_grade" 1: an entry item's material is the grade's and does
-- not change once the item is stored); empty means no purchase by grade.
ALTER TABLE KORVA.CONFIG_KORVA ADD COLUMN COMPRA_GRADE INTEGER;
