-- The towns of the finance schema by their IBGE municipality code (a CT-e's start and end of the service).
ALTER TABLE KORVA_FIN.CIDADE ADD COLUMN CODIGO_MUNICIPIO_IBGE INTEGER;
