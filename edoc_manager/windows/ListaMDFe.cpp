/*
 * Rebuilds the MDF-e grid from one table of columns, so that the field, title, width and
 * visibility of a column sit on the same line. The table's order is the order on screen, and the
 * tick column is told apart by its field name alone.
 */
#include "edoc_manager/windows/ListaMDFe.h"

#include "platform/ui/DBGrid.h"

#include <initializer_list>

namespace korva::edoc_manager {

void configuraGradeMDFe(ui::DBGrid *grade)
{
    // Old columns go first, so configuring the same grid again does not double them.
    grade->ClearColumns();
    struct Coluna
    {
        // Field names are plain ASCII and are read as Latin-1; titles carry accents and must go
        // through fromUtf8, or "Série" would come out garbled.
        const char *campo, *titulo;
        int largura;
        bool visivel;
    };
    // ID_MDFE and EMITENTE_ID are added hidden: the row keeps its keys as columns without showing
    // them.
    for (const Coluna &c : std::initializer_list<Coluna>{{"SEL", "Sel.", 40, true},
                                                         {"MODELO_CODIGO_DOCUMENTO", "Mod", 40, true},
                                                         {"ESPECIE", "Esp", 40, true},
                                                         {"SERIE", "Série", 45, true},
                                                         {"NUMERO_MDFE", "Documento", 80, true},
                                                         {"ID_MDFE", "MDFe", 60, false},
                                                         {"DESCRICAO_SITUACAO", "Situação", 110, true},
                                                         {"MODO", "Modo", 90, true},
                                                         {"DESCRICAO_TIPO_EMITENTE", "Tipo MDFe", 200, true},
                                                         {"EMITENTE_ID", "Emitente", 60, false},
                                                         {"EMITENTE_NOME", "Emitente", 200, true},
                                                         {"VEICULO1_PLACA", "Placa", 80, true},
                                                         {"DATA_EMISSAO", "Emissão", 90, true},
                                                         {"TOTAL_VALOR_MERCADORIA_TRANSP", "Valor Carga", 100, true},
                                                         {"USUARIO_CRIACAO", "Usuário Criação", 110, true},
                                                         {"TOTAL_QUANTIDADE_DOC", "Qtd Doc.", 70, true},
                                                         {"USUARIO_CANCELAMENTO", "Usuário Cancelamento", 130, true},
                                                         {"DATA_CANCELAMENTO", "Data Cancelamento", 120, true},
                                                         {"CHAVE_ACESSO", "Chave Acesso", 330, true}}) {
        ui::GridColumn g;
        g.FieldName = QLatin1String(c.campo);
        g.Title = QString::fromUtf8(c.titulo);
        g.Width = c.largura;
        g.Visible = c.visivel;
        // Renaming SEL in the table without changing this test would make the whole grid read-only
        // and drop the Sim/Não list.
        g.ReadOnly = QLatin1String(c.campo) != QLatin1String("SEL");
        // The tick holds 1 or 0 and shows as Sim or Não.
        if (!g.ReadOnly)
            g.PickList = {{1, QStringLiteral("Sim")}, {0, QString::fromUtf8("Não")}};
        grade->AddColumn(g);
    }
}

} // namespace korva::edoc_manager
