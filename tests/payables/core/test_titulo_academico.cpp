/*
 * Checks the enrolment look-up for a title's company, first the settings of its dialog and then
 * its SQL, run directly on the connection.
 */
#include "tests/payables/core/PayablesFixture.h"

#include "payables/core/TituloAcademico.h"

using namespace korva::payables;
using namespace korva;

namespace {

using TituloAcademicoTest = test::PayablesFixture;

TEST_F(TituloAcademicoTest, TheEnrolmentsOfTheTitlesCompanyByStudentAndYear)
{
    exec(QStringLiteral("INSERT INTO KORVA_ACAD.CURSO (ID_CURSO, DESCRICAO, CODIGO_EMPRESA) VALUES (1, 'Zootecnia', 1), (2, 'Veterinária', 3)"));
    exec(QStringLiteral("INSERT INTO KORVA_ACAD.SERIE (ID_SERIE, ID_CURSO, DESCRICAO) VALUES (10, 1, '1º ano'), (20, 2, '1º ano')"));
    exec(QStringLiteral("INSERT INTO KORVA_ACAD.PESSOA (ID_PESSOA, NOME) VALUES (7, 'Bruna'), (8, 'Artur'), (9, 'Carla')"));
    // Enrolments 5001 and 5002 are one student's in two years, so the order by year shows; 5004
    // reaches company 3 through series 20 and course 2.
    exec(QStringLiteral("INSERT INTO KORVA_ACAD.MATRICULA (ID_MATRICULA, ID_SERIE, ANO, SITUACAO, ID_PESSOA) VALUES "
                        "(5001, 10, 2026, 'A', 7), (5002, 10, 2025, 'C', 7), (5003, 10, 2026, 'A', 8), (5004, 20, 2026, 'A', 9)"));
    const DefinicaoPesquisa d = PesquisaMatricula(1);
    EXPECT_EQ(d.dialogo, DefinicaoPesquisa::Global5);
    EXPECT_EQ(d.resultado, 1);
    EXPECT_EQ(d.colunaPadrao, 1);
    EXPECT_EQ(d.operador, 1);
    EXPECT_TRUE(d.palavra);
    const db::ResultSet rs = c->query(d.sql);
    // Artur comes before Bruna, and her 2025 before her 2026, an order that neither the keys nor
    // the insertion would give.
    QList<int> matriculas;
    for (int i = 0; i < rs.rowCount(); ++i)
        matriculas << rs.value(i, 0).toInt();
    // Carla studies at company 3.
    EXPECT_EQ(matriculas, (QList<int>{5003, 5002, 5001}));
    EXPECT_EQ(rs.value(0, 3).toString(), QStringLiteral("Artur"));
    // A null company must give an empty list, not the enrolments of every company.
    EXPECT_TRUE(c->query(PesquisaMatricula(QVariant()).sql).isEmpty());
}

} // namespace
