/*
 * Builds the look-up definition for the enrolments of one company's courses, with the company code
 * written into the statement text.
 */
#include "payables/core/TituloAcademico.h"

namespace korva::payables {

DefinicaoPesquisa PesquisaMatricula(const QVariant &empresa)
{
    // The dialog takes a statement without parameters: the company goes in as a whole number.
    const qlonglong codigo = empresa.isNull() ? -1 : qlonglong(empresa.toDouble());
    // A null company searches for code -1, and a fractional value loses its decimals. The numbers
    // 1, 1, 1 are the returned column, the starting column and the operator.
    return {DefinicaoPesquisa::Global5,
            QStringLiteral("SELECT /*PRG #4044*/ M.ID_MATRICULA \"Matricula\", M.ANO \"Ano\", P.ID_PESSOA \"Código\", P.NOME \"Aluno\", "
                           "M.SITUACAO \"Situação\" "
                           "FROM KORVA_ACAD.MATRICULA M "
                           "JOIN KORVA_ACAD.PESSOA P ON P.ID_PESSOA = M.ID_PESSOA "
                           "JOIN KORVA_ACAD.SERIE S ON S.ID_SERIE = M.ID_SERIE "
                           "JOIN KORVA_ACAD.CURSO C ON C.ID_CURSO = S.ID_CURSO "
                           "WHERE C.CODIGO_EMPRESA = %1 "
                           "ORDER BY P.NOME, M.ANO")
                .arg(codigo),
            1, 1, 1, true};
}

} // namespace korva::payables
