// The trade-bill print of the documents button: the layout by "imprime_duplicata" and the customer routines
// looked up by name.
#include "fiscal_services/core/ImpressaoDuplicata.h"

#include <gtest/gtest.h>

#include <QWidget>

using namespace korva::fiscal_services;

namespace {

TEST(ImpressaoDuplicata, TheConfigurationValueChoosesTheLayout)
{
    const struct
    {
        const char *valor;
        LayoutDuplicata layout;
    } casos[] = {
        {"", LayoutDuplicata::Nenhum},
        {"   ", LayoutDuplicata::Nenhum},
        {"PADRAO", LayoutDuplicata::Padrao},
        {"padrao", LayoutDuplicata::Padrao},
        {"EX_EDOC_IMPRESSAO_DUPLICATA_ZANDREL", LayoutDuplicata::Cliente},
        {"ex_edoc_impressao_duplicata_harvick", LayoutDuplicata::Cliente},
        {"EX_IMPRESSAO_DUPLICATA_ZANDREL", LayoutDuplicata::Cliente},
        {"EX_IMPRESSAO_DUPLICATA_HARVICK", LayoutDuplicata::NaoHomologado},
        {"PADRÃO", LayoutDuplicata::NaoHomologado},
    };
    for (const auto &c : casos)
        EXPECT_EQ(layoutDuplicata(QString::fromUtf8(c.valor)), c.layout) << c.valor;
    EXPECT_EQ(avisoLayoutDuplicata(QStringLiteral("modelo_x")),
              QString::fromUtf8("Layout de Duplicata (MODELO_X) não homologado para o eDoc! Verifique os parametros de configuração do sistema."));
}

// A routine is found by its exact name and called with the window; a blank name, no look-up or no such routine
// raise "erro tratado".
TEST(ImpressaoDuplicata, CustomerRoutinesAreLookedUpByName)
{
    QWidget janela;
    QWidget *chamada = nullptr;
    EXPECT_THROW(executaRotinaDuplicata(QStringLiteral("EX_EDOC_IMPRESSAO_DUPLICATA_ZANDREL"), &janela), ErroCarregandoDll);
    const LocalizadorRotinaDuplicata anterior = SetLocalizadorRotinaDuplicata([&](const QString &nome) -> RotinaDuplicata {
        if (nome == QLatin1String("EX_EDOC_IMPRESSAO_DUPLICATA_ZANDREL"))
            return [&](QWidget *w) { chamada = w; };
        return {};
    });
    executaRotinaDuplicata(QStringLiteral("EX_EDOC_IMPRESSAO_DUPLICATA_ZANDREL"), &janela);
    EXPECT_EQ(chamada, &janela);
    for (const char *nome : {"", "EX_EDOC_IMPRESSAO_DUPLICATA_HARVICK"}) {
        try {
            executaRotinaDuplicata(QString::fromLatin1(nome), &janela);
            ADD_FAILURE() << "no routine: " << nome;
        } catch (const ErroCarregandoDll &e) {
            EXPECT_EQ(e.message(), QStringLiteral("erro tratado"));
        }
    }
    SetLocalizadorRotinaDuplicata(anterior);
}

} // namespace
