#pragma once

#include <QList>
#include <QString>

namespace korva::edoc_manager {

// The company's own electronic documents as both managers list them, and the selection of a list.

enum class FamiliaDocumento { NFe, CTe, MDFe };

// Key list of KORVA.CLAUSULA_IN that holds the documents selected on the tab in front.
constexpr int ChaveSelecao = 1;

// The list of the company's documents of a family, newest first; parameter CODIGO_EMPRESA. Columns: SEL
// (0: not selected), the key (ColunaChave), NUMERO_DOCUMENTO, SERIE, DATA_EMISSAO, CHAVE_ACESSO, SITUACAO
// (the letter), SITUACAO_DOCUMENTO (its name) and VALOR_TOTAL (NF-e only).
QString SQLDocumentosEmpresa(FamiliaDocumento familia);
// The key column of a family's rows: ID_NOTA_FISCAL, ID_CTE, ID_MDFE.
QString ColunaChave(FamiliaDocumento familia);
// The documents of a family whose keys are in this session's selection key list (ChaveSelecao), ordered
// by issue date, series and number; no parameter.
QString SQLDocumentosSelecionados(FamiliaDocumento familia);

// Replaces this session's rows of a key list by the keys given. No commit.
void GravaSelecao(int chave, const QList<qint64> &ids);

} // namespace korva::edoc_manager
