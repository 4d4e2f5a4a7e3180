-- Brazil's country code is 55 (KORVA_FIS.PAIS.CODIGO_PAIS), the code the invoice rules compare with; its key
-- (ID_PAIS) stays 1058, the key the companies refer to.
UPDATE KORVA_FIS.PAIS SET CODIGO_PAIS = 55 WHERE ID_PAIS = 1058;
