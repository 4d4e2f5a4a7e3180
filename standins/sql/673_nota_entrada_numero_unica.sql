-- One live typed invoice per company, supplier, number, series, species, origin and rural property: a second one
-- is refused by the database itself (the save checks it first, under its lock).
CREATE UNIQUE INDEX KORVA_MAT.UX_NOTA_ENTRADA_NUMERO_VIVA ON NOTA_ENTRADA (CODIGO_EMPRESA, CODIGO_FORNECEDOR, NOTA_ENTRADA, COALESCE(SERIE, ''),
  COALESCE(ESPECIE, ''), COALESCE(ORIGEM, ''), COALESCE(ID_PROPRIEDADE_RURAL, -1))
  WHERE CODIGO_FORNECEDOR IS NOT NULL AND NOTA_ENTRADA IS NOT NULL AND COALESCE(SITUACAO, 'A') <> 'C';
